// The folder beside a PostgreSQL database: tolva_bench --database starts a
// server of its own (testing/pg_server.*: a cluster in a temporary folder,
// on a Unix socket there) and runs the keystrokes of a table, the summary
// and detailed reports and the posting run on a copy of the generated
// folder made by `tolva copy-to`, each beside the same job on the folder;
// `copy-to` itself beside bulk loading of the same rows with COPY, as a
// restore of a dump loads them.
#pragma once

#include <functional>
#include <string>

#include "bench/tolva_bench.h"
#include "bench/tolva_bench_spawn.h"

namespace tolva::bench {

struct ServerRun {
  bool ran = false;
  std::string note;    // why it did not run
  ChildRun copy_to;    // `tolva copy-to` of the generated folder, a process
  ChildRun copy_load;  // the baseline: COPY FROM STDIN of the same rows and the indexes after
  ChildRun table;      // CHGES on the database
  ChildRun summary, detailed;  // SUMPRDPRNT and DETPRDPRNT on the database
  ChildRun posting;    // APLYPMT on a fresh copy on the database
};

// The printouts measured on both.
inline constexpr const char* kServerReports[] = {"SUMPRDPRNT", "DETPRDPRNT"};

// A fresh, empty database on the benchmark's own server; "" with `*why`
// when none can be had.
std::string BenchDatabase(std::string* why);

// The baseline job: the tables of `a.database` (a copy-to's) read out
// with COPY TO (not timed), then loaded into tables of a schema of their
// own with COPY FROM STDIN and their indexes built, in one transaction.
int CopyLoadJob(const JobArgs& a);

// The folder's figures the server's are judged against.
struct FolderFigures {
  double pgdn_us = 0;
  double summary_s = 0, detailed_s = 0, posting_s = 0;
};

void PrintServer(const ServerRun& s, const FolderFigures& f);
// Prints the server's targets; returns how many were missed (judged at 1
// million open items only).
int PrintServerTargets(int64_t items, const ServerRun& s, const FolderFigures& f);

}  // namespace tolva::bench
