// The soundness of a data folder's files, beyond what opening a file
// checks, and the mending of what can be mended without guessing.
//
// For each of the five record files: SQLite's integrity check; that it is one of ours with the
// declared layout; the record count the file keeps against its rows; every
// index passed in its order, against the table (as many records, each
// after the one before); every string exactly its width and every date a
// day number of 1801-2099 or 0; no amount of zero or beyond its field (data/amount_range.h); and each charge's and
// payment's customer number in the customer file (an orphan is a warning:
// the program shows it, nothing breaks). The posting history, where the
// folder has one, gets SQLite's check and the layout's; so does the
// activity journal, which is then played back and weighed against the five
// files (data/journal_replay.h): a record that differs from the replay is a
// warning (another tool changed it), a change that cannot be played back
// an error of JOURNAL.DAT.
//
// Repair mends, in one all-or-nothing unit: a string stored short (or with
// no value) padded with blanks, the kept count set to the rows, the
// indexes of a file rebuilt; and records that differ from the journal's
// replay are recorded in the journal as they are on file, in one REPAIR
// entry, which the journal also gets for any other mend. Nothing else is changed and no record is
// deleted: a string too long, a date that is none, a zero amount or a
// damaged table stay errors for a person to decide.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/folder_status.h"

namespace tolva {

struct CheckFinding {
  const char* file;   // "RECVABLE.DAT"
  bool error;         // else a warning
  std::string text;   // "record 7: DESC is 3 bytes long, not 14"
  std::string mended; // what repair changed, "" when it did not
};

struct CheckCounts {
  int64_t errors = 0;
  int64_t warnings = 0;
  int64_t mended = 0;
};

struct CheckRun {
  bool repair = false;
  std::function<void(const CheckFinding&)> report;  // each finding, in order
  std::function<void(int64_t done, int64_t total)> progress;  // records passed
  // The day and time a repair's journal entry carries.
  std::function<void(int32_t* day, int32_t* time)> clock;
};

struct CheckOutcome {
  FolderStatus status = FolderStatus::kOk;  // kOk: checked
  std::string what;     // the missing file, or why the folder could not be opened
  int files = 0;        // checked: the five, and the posting history if there
  CheckCounts counts;   // as found, before any repair
  CheckCounts left;     // after a repair: what a check finds now
};

// Checks (and with `run.repair` mends) the files in `dir`. Read-only
// without repair, in one read transaction across the files, so it sees
// one instant of a folder the program is writing in.
CheckOutcome CheckFolder(const std::string& dir, const CheckRun& run);

}  // namespace tolva
