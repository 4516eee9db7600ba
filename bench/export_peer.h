// The export command beside its baseline: `tolva export receivables` and the
// sqlite3 shell's CSV of the same rows (the same columns in the same order,
// read by the same ordered select) from the same file, each a process of
// its own writing a file, as a person would run them.
#pragma once

#include <string>

#include "bench/tolva_bench_spawn.h"

namespace tolva::bench {

// `tolva -C DIR export receivables -o OUT`; the run's "bytes" written.
ChildRun ExportReceivables(const std::string& tolva, const std::string& dir,
                           const std::string& out);

// `sqlite3 -readonly -csv -header DIR/RECVABLE.DAT SELECT ...` into OUT.
ChildRun SqliteCsvReceivables(const std::string& dir, const std::string& out);

// Whether the sqlite3 shell can be run here.
bool SqliteShellAvailable();

}  // namespace tolva::bench
