// The commands that walk or copy whole files, each run as the real binary
// (as a person or cron runs it), and the baseline of the backup: copying the
// files with cp and putting them on disk with sync.
#pragma once

#include <string>
#include <vector>

#include "bench/tolva_bench_spawn.h"

namespace tolva::bench {

// The data files of DIR (every *.DAT, the posting history among them), in
// name order.
std::vector<std::string> DataFiles(const std::string& dir);

// `tolva -C DIR import receivables CSV`.
ChildRun ImportCharges(const std::string& tolva, const std::string& dir, const std::string& csv);

// `tolva -C DIR check`.
ChildRun CheckFolder(const std::string& tolva, const std::string& dir);

// `tolva -C DIR backup UNDER`; then the check of the copy alone (the
// "check_seconds" value: `tolva check` of the folder the backup made), so
// that the copy and its check can be shown apart. UNDER is emptied after.
ChildRun BackupFolder(const std::string& tolva, const std::string& dir, const std::string& under);

// `cp` of every data file of DIR into UNDER, then `sync` of the copies;
// the time of both. UNDER is emptied after.
ChildRun CopyFilesAndSync(const std::string& dir, const std::string& under);

}  // namespace tolva::bench
