// The activity journal for tests: its changes as lines of text without
// when and by which process (two runs of the same work differ in those
// alone), and what its replay finds against the files of a folder.
#pragma once

#include <string>
#include <vector>

#include "context/context.h"

namespace tolva::testing {

// A line per change, "KIND SOURCE RUN FILE RECORD ACTION" and the record's
// images in hex; an empty list when the journal is closed.
std::vector<std::string> JournalChanges(Context& ctx, bool with_images = true);

// What the journal's replay finds in the folder `dir`, a line each
// ("RECVABLE.DAT: record 2: ..."); "" when the files are as the journal
// leaves them.
std::string ReplayFindings(const std::string& dir);

}  // namespace tolva::testing
