// The check of a data folder as a command reports it: a line per finding
// ("RECVABLE.DAT: error: record 7: DESC is 3 bytes long, not 14", with
// "-- repaired: ..." after what repair mended), then a summary line. For
// `tolva check` and for the copy `tolva backup` has made.
#pragma once

#include <ostream>
#include <string>

namespace tolva {

// Checks the folder `dir` (mending with `repair`) and writes the report to
// `out`; `what` leads the summary and progress lines. The exit status: 0
// when no error is left, else 1 (a missing file or a folder that cannot be
// opened is said on stderr, as for every command).
int CheckAndReport(const std::string& dir, bool repair, const std::string& what,
                   std::ostream& out);

// The same of the database `store` is open on (DataStore::CheckTables),
// which is not repaired.
class DataStore;
int CheckDatabaseAndReport(DataStore& store, const std::string& what, std::ostream& out);

}  // namespace tolva
