// One run of the whole benchmark: the figures of every job at every size,
// and how they are printed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bench/tolva_bench_server.h"
#include "bench/tolva_bench_spawn.h"

namespace tolva::bench {

struct SizeRun {
  int64_t items = 0;
  ChildRun generate;
  ChildRun records;
  ChildRun tables[2];  // CHGES, CHGACCT
  std::vector<ChildRun> startups;
  ChildRun inquiry;
  // A form's save alone, three saving in the same instant, three saving
  // one save after another.
  ChildRun saves;
  // CHGES's keystrokes through a console's keyboard alone and beside a
  // console saving in a loop; kBesideReport alone and beside two.
  ChildRun table_beside, report_beside;
  ChildRun posting, merge;
  ChildRun posting_without_history;  // the same run writing no history
  ChildRun posting_without_journal;  // the same run with the journal off
  // The activity journal: the first start that begins it, a form's save
  // (add_on/off, put_on/off samples), the import's unit with and without.
  ChildRun first_start, form_save, import_unit, import_unit_off;
  // The sales journal of a month and the bare scan of the same journal
  // entries (each with past_seconds, of the month before).
  ChildRun period_setup, sales_journal, sales_journal_scan;
  // The account history of customers spread over a copy of the files whose
  // journal holds twice as many changes as there are open items (seconds:
  // the slowest customer; median_seconds, lines, items, changes).
  ChildRun history_setup, account_history;
  ChildRun account_command;  // `tolva account` of the middle customer, a process
  std::map<std::string, ChildRun> reports, baselines;
  // The printouts of kPdfReports as PDF: to one file (pdf:FILE), beside the
  // same printout as text in turns with it, and to a folder (pdf:FOLDER/).
  std::map<std::string, ChildRun> pdfs, pdf_texts, pdf_folders;
  bool ledger_ran = false;
  std::string ledger_note;  // why it did not run
  ChildRun journal, ledger;
  ChildRun ledger_flat;  // `ledger --flat bal`, beside the tree of `ledger bal`
  // `tolva export receivables` and its baseline, the sqlite3 shell's CSV of
  // the same rows; export_note says why they did not run.
  ChildRun export_run, export_baseline;
  std::string export_note;
  // `tolva import` of kImportRows charges (fewer in a small run) into a
  // copy of the files, beside the bare insert of the same rows; `tolva
  // check` beside the integrity check and a pass per index; `tolva backup`
  // (its "check_seconds" the check of the copy alone) beside cp and sync.
  ChildRun import_run, import_baseline, check_run, check_baseline, backup_run, backup_baseline;
  int64_t import_rows = 0;
  ServerRun server;  // the same jobs on a database (--database)
};

inline constexpr int64_t kImportRows = 100000;

inline constexpr const char* kTables[2] = {"CHGES", "CHGACCT"};
inline constexpr const char* kBesideReport = "DETPRDPRNT";

// A time as the tables show it ("12.3 us", "4.56 ms", "7.89 s"; "-" when
// negative), and a number with `decimals` and a suffix.
std::string Time(double seconds);
std::string Fixed(double v, int decimals, const char* suffix = "");

// The figures of one size, as a table.
void PrintSize(const SizeRun& s);
// Every target of the benchmark with where each size stands; returns the
// number of targets missed.
int PrintTargets(const std::vector<SizeRun>& runs);

}  // namespace tolva::bench
