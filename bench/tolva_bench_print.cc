// The tables tolva_bench prints.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/tolva_bench.h"
#include "bench/tolva_bench_run.h"

namespace tolva::bench {

// The unit is picked from the unrounded value: 0.00005 gives "50.0 us", 0.0125 gives "12.50 ms"
// and 2.5 gives "2.50 s". A negative value stands for no measurement and gives "-", the same text
// PrintTargets takes as a figure not to judge.
std::string Time(double seconds) {
  char b[32];
  if (seconds < 0) return "-";
  if (seconds < 1e-3) std::snprintf(b, sizeof b, "%.1f us", seconds * 1e6);
  else if (seconds < 1) std::snprintf(b, sizeof b, "%.2f ms", seconds * 1e3);
  else std::snprintf(b, sizeof b, "%.2f s", seconds);
  return b;
}

// The suffix goes in as data through %s, so a percent sign in it prints as it is. Number and
// suffix share 32 bytes with the closing zero, and snprintf cuts off what is beyond 31 characters,
// so a long suffix leaves few places for the number.
std::string Fixed(double v, int decimals, const char* suffix) {
  char b[32];
  std::snprintf(b, sizeof b, "%.*f%s", decimals, v, suffix);
  return b;
}

namespace {

std::string Grouped(int64_t n) {
  std::string s = std::to_string(n);
  // Commas go in from the right, so an insertion never moves the places still to come: 1234567
  // becomes 1234,567 at i = 4 and then 1,234,567 at i = 1. Stopping at 0 keeps 100 from starting
  // with a comma.
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3)
    s.insert(static_cast<size_t>(i), 1, ',');
  return s;
}

// Each key is the stem of the names the records job emits its samples under; PrintSize adds
// ".median" and ".p99" to look them up. A key renamed here must be renamed in that job too.
constexpr struct {
  const char* key;
  const char* label;
} kRecordOps[] = {
    {"records_count", "records count"},
    {"records_count_first", "records count, first after opening"},
    {"set_order_position_date", "set order and position, by date"},
    {"set_order_position_account", "set order and position, by account"},
    {"read_next", "read next"},
    {"read_previous", "read previous (records read before)"},
    {"skip_page_forward", "skip +18 over records read before"},
    {"skip_page_back", "skip -18 over records read before"},
    {"skip_page_forward_unread", "skip +18 over records not read yet"},
    {"skip_page_back_unread", "skip -18 from a new position"},
    {"get_by_record_number", "get by record number"},
};

// PrintSize prints a row for each of these, and PrintTargets takes its worst keystroke over the
// same list, so a key added here is also judged against the keystroke limits.
constexpr struct {
  const char* key;
  const char* label;
} kKeys[] = {
    {"down_last_line", "Down on the last line"}, {"up_first_line", "Up on line 1"},
    {"pgdn", "PgDn"},                            {"pgup", "PgUp"},
    {"ctrl_pgdn", "Ctrl-PgDn"},                  {"ctrl_pgup", "Ctrl-PgUp"},
    {"locator", "locator character (a search)"},
};

// The runs report microseconds; the result is in seconds, the slowest run or the median. With no
// runs it is -1, which Time turns into "-", so that the start-up target is then left unjudged.
double StartupSeconds(const SizeRun& s, bool worst) {
  std::vector<double> v;
  for (const ChildRun& r : s.startups) v.push_back(r.Get("startup_us") / 1e6);
  if (v.empty()) return -1;
  return worst ? *std::max_element(v.begin(), v.end()) : Median(v);
}

// The largest peak of the start-up processes, or 0 when there were none, which JobLine shows as an
// empty cell.
double StartupPeak(const SizeRun& s) {
  double m = 0;
  for (const ChildRun& r : s.startups) m = std::max(m, r.PeakMiB());
  return m;
}

// Both times are in seconds. A baseline of 0 means there is none and leaves its cell and the ratio
// empty, which also keeps the division from running on zero; a peak of 0 is left empty likewise.
// For example 3 s against 2 s prints "1.50x".
void JobLine(const std::string& label, double seconds, double baseline, double peak_mib,
             const std::string& note) {
  std::string ratio = baseline > 0 ? Fixed(seconds / baseline, 2, "x") : "";
  // The c_str() pointers into temporary strings hold only until the end of this full expression,
  // so the calls have to stay inside the printf and not move to pointers kept from before it.
  std::printf("  %-40s %10s %10s %7s %8s  %s\n", label.c_str(), Time(seconds).c_str(),
              baseline > 0 ? Time(baseline).c_str() : "", ratio.c_str(),
              peak_mib > 0 ? Fixed(peak_mib, 1).c_str() : "", note.c_str());
}

}  // namespace

// Needs two entries in s.tables, CHGES first and CHGACCT second, because the headings are fixed
// and the entries are read by position. The reports and baselines are fetched with at(), which
// throws when a name in kReports has no run.
void PrintSize(const SizeRun& s) {
  const ChildRun& g = s.generate;
  std::printf("\n=== %s open items ===\n", Grouped(s.items).c_str());
  // A copy, so that the line ends closing the child's output can be cut off and the peak follows
  // on the same line.
  std::string gen = g.output;
  while (!gen.empty() && gen.back() == '\n') gen.pop_back();
  std::printf("  tolva_datagen: %s; peak %.1f MiB\n", gen.c_str(), g.PeakMiB());

  // The records job times 18 read-nexts for each sample, so the count is divided by 18 to get the
  // samples back: 3,600 timed reads are 200 samples.
  std::printf("\n  %-40s %10s %10s   (microseconds; %s samples each)\n", "record operations",
              "median", "p99", Grouped(static_cast<int64_t>(s.records.Get("read_next.count") / 18)).c_str());
  for (const auto& op : kRecordOps)
    std::printf("  %-40s %10.2f %10.2f\n", op.label, s.records.Get(std::string(op.key) + ".median"),
                s.records.Get(std::string(op.key) + ".p99"));
  // These two are whole passes in seconds, not samples in microseconds, so they go through Time.
  // They stand in the median and p99 columns but mean something else, hence the second line naming
  // them.
  std::printf("  %-40s %10s %10s\n", "a pass over every record, account order",
              Time(s.records.Get("pass_layer_s")).c_str(), Time(s.records.Get("pass_bare_s")).c_str());
  std::printf("  %-40s %10s %10s\n", "", "(records)", "(SQLite)");
  std::printf("  %-40s %10.1f MiB peak\n", "", s.records.PeakMiB());

  std::printf("\n  %-40s %10s %10s %10s %10s   (microseconds)\n", "table keystrokes",
              "CHGES med", "p99", "CHGACCT med", "p99");
  for (const auto& k : kKeys) {
    std::printf("  %-40s", k.label);
    // Each table adds its own pair of columns to the row, in the order of s.tables, which has to
    // stay the order of the headings.
    for (const ChildRun& t : s.tables)
      std::printf(" %10.1f %10.1f", t.Get(std::string(k.key) + ".median"),
                  t.Get(std::string(k.key) + ".p99"));
    std::printf("   (%d each)\n", static_cast<int>(s.tables[0].Get(std::string(k.key) + ".count")));
  }
  // Opening has a single figure for each table, so an empty string fills the p99 column and keeps
  // the second figure under CHGACCT.
  std::printf("  %-40s %10.1f %10s %10.1f\n", "opening, to the first page's key wait",
              s.tables[0].Get("open_first_page_us"), "",
              s.tables[1].Get("open_first_page_us"));
  std::printf("  %-40s %10.1f %10s %10.1f %10s   MiB peak\n", "", s.tables[0].PeakMiB(), "",
              s.tables[1].PeakMiB(), "");

  // The widths repeat those in JobLine's format; a change to one has to be made in the other or
  // the columns no longer line up.
  std::printf("\n  %-40s %10s %10s %7s %8s\n", "job", "time", "baseline", "ratio", "peak MiB");
  JobLine("start-up to the title screen", StartupSeconds(s, false), 0, StartupPeak(s),
          "median of " + std::to_string(s.startups.size()) + " processes, slowest " +
              Time(StartupSeconds(s, true)));
  // The baseline is the same save with no other console at work, so the ratio is the cost of
  // sharing the files. The samples are in microseconds and JobLine wants seconds, hence the
  // division by 1e6 here and in the lines below that print medians of samples.
  JobLine("a form's save, three consoles at once", s.saves.Get("save.three.median") / 1e6,
          s.saves.Get("save.alone.median") / 1e6, s.saves.PeakMiB(),
          "median against alone; p99 " + Time(s.saves.Get("save.three.p99") / 1e6) +
              "; one after another without a pause " + Time(s.saves.Get("save.loop.median") / 1e6));
  JobLine("PgDn in CHGES beside a console saving", s.table_beside.Get("beside.pgdn.median") / 1e6,
          s.table_beside.Get("alone.pgdn.median") / 1e6, s.table_beside.PeakMiB(),
          "median against alone; p99 " + Time(s.table_beside.Get("beside.pgdn.p99") / 1e6) + " / " +
              Time(s.table_beside.Get("alone.pgdn.p99") / 1e6) + "; " +
              Grouped(static_cast<int64_t>(s.table_beside.Get("beside_saves"))) +
              " saves meanwhile");
  // Unlike the two lines above, these figures are already in seconds and are the best of the runs,
  // alone and beside the savers.
  JobLine(std::string(kBesideReport) + " beside two consoles saving",
          s.report_beside.Get("beside_seconds"), s.report_beside.Get("alone_seconds"),
          s.report_beside.PeakMiB(),
          "best against alone; " +
              Grouped(static_cast<int64_t>(s.report_beside.Get("beside_saves"))) +
              " saves made while it printed");
  JobLine("single-account inquiry", s.inquiry.Get("inquiry.median") / 1e6, 0, s.inquiry.PeakMiB(),
          Fixed(s.inquiry.Get("entries"), 1) + " entries listed (the customer's own), " +
              Fixed(s.inquiry.Get("list_bytes") / 1024, 1) + " KiB list at most");
  // The ratio means something only when both passes end with the same files, so the note tells
  // whether the merge baseline found its result equal to the posted copy.
  JobLine("posting " + Grouped(static_cast<int64_t>(s.posting.Get("payments_before"))) +
              " payment entries",
          s.posting.Get("seconds"), s.merge.Get("seconds"), s.posting.PeakMiB(),
          std::string("bare merge pass gives the same files: ") +
              (s.merge.Get("same_result") == 1 ? "yes" : "NO"));
  // The time column holds the run without the history, while the note divides the full posting by
  // it: 6 s with and 5 s without gives "with the history 1.20x". The journal line below works the
  // same way.
  JobLine("  the same writing no history", s.posting_without_history.Get("seconds"), 0,
          s.posting_without_history.PeakMiB(),
          "with the history " +
              Fixed(s.posting.Get("seconds") / s.posting_without_history.Get("seconds"), 2, "x"));
  JobLine("  the same with the journal off", s.posting_without_journal.Get("seconds"), 0,
          s.posting_without_journal.PeakMiB(),
          "with the journal " +
              Fixed(s.posting.Get("seconds") / s.posting_without_journal.Get("seconds"), 2, "x"));
  JobLine("  bare merge pass (baseline)", s.merge.Get("seconds"), 0, s.merge.PeakMiB(), "");
  JobLine("first start: the journal begun", s.first_start.Get("seconds"), 0,
          s.first_start.PeakMiB(),
          Fixed(s.first_start.Get("journal_bytes") / 1048576, 1, " MiB JOURNAL.DAT"));
  // The names ending in _on were measured with the journal recording and those in _off without it,
  // so on over off is what the journal costs a save.
  JobLine("form's save: one add", s.form_save.Get("add_on.median") / 1e6, 0, s.form_save.PeakMiB(),
          "median; journal off " + Time(s.form_save.Get("add_off.median") / 1e6) + ", with it " +
              Fixed(s.form_save.Get("add_on.median") / s.form_save.Get("add_off.median"), 2, "x"));
  // The figures come from the same child run as the line above, whose peak is already shown, so 0
  // leaves the cell empty here and in the next line.
  JobLine("form's save: one rewrite", s.form_save.Get("put_on.median") / 1e6, 0, 0,
          "median; journal off " + Time(s.form_save.Get("put_off.median") / 1e6) + ", with it " +
              Fixed(s.form_save.Get("put_on.median") / s.form_save.Get("put_off.median"), 2, "x"));
  JobLine(
      "  one add outside a save", s.form_save.Get("lone_on.median") / 1e6, 0, 0,
      "median; journal off " + Time(s.form_save.Get("lone_off.median") / 1e6) + ", with it " +
          Fixed(s.form_save.Get("lone_on.median") / s.form_save.Get("lone_off.median"), 2, "x"));
  JobLine("import's unit: " + Grouped(static_cast<int64_t>(s.import_unit.Get("rows"))) + " adds",
          s.import_unit.Get("seconds"), 0, s.import_unit.PeakMiB(),
          "journal off " + Time(s.import_unit_off.Get("seconds")) + ", with it " +
              Fixed(s.import_unit.Get("seconds") / s.import_unit_off.Get("seconds"), 2, "x"));
  // The columns compare the last month with its scan; the past month and its own scan go into the
  // note, since a line has room for one pair only.
  JobLine("sales journal of a month: " +
              Grouped(static_cast<int64_t>(s.sales_journal.Get("charges"))) + " charges",
          s.sales_journal.Get("seconds"), s.sales_journal_scan.Get("seconds"),
          s.sales_journal.PeakMiB(),
          "the last month; a past one " + Time(s.sales_journal.Get("past_seconds")) +
              " (baseline " + Time(s.sales_journal_scan.Get("past_seconds")) +
              "), reading the month after it for changes since");
  // The main figure is the slowest customer, the one PrintTargets judges; the median is only in
  // the note.
  JobLine("account history: slowest of 9 customers", s.account_history.Get("seconds"), 0,
          s.account_history.PeakMiB(),
          "median " + Time(s.account_history.Get("median_seconds")) + ", " +
              Fixed(s.account_history.Get("lines"), 0, " lines at most; ") +
              Grouped(static_cast<int64_t>(s.account_history.Get("changes"))) +
              " journal changes, " + Grouped(static_cast<int64_t>(s.account_history.Get("items"))) +
              " open items");
  // The seconds member is the time of the whole process, start-up included, while Get("seconds")
  // is what a job timed inside itself. The command lines from here on use the member, the reports
  // the emitted value.
  JobLine("  tolva account, a process", s.account_command.seconds, 0, s.account_command.PeakMiB(),
          s.account_command.ok ? "the middle customer, to a file" : "FAILED");
  for (const char* r : kReports) {
    const ChildRun& rep = s.reports.at(r);
    const ChildRun& fl = s.baselines.at(r);
    JobLine(r, rep.Get("seconds"), fl.Get("seconds"), rep.PeakMiB(),
            Fixed(rep.Get("bytes") / 1048576, 2, " MiB printed (baseline ") +
                Fixed(fl.Get("bytes") / 1048576, 2, " MiB, peak ") +
                Fixed(fl.PeakMiB(), 1, " MiB)"));
    // Only some baselines emit scan_seconds, so the value is looked for first and the extra line
    // printed just for those.
    if (fl.values.count("scan_seconds"))
      JobLine("  baseline by its own plan (a scan)", fl.Get("scan_seconds"), 0, 0, "");
  }
  // An empty note means the export and its baseline ran; otherwise the note says what to print in
  // their place, and PrintTargets leaves the export target unjudged.
  if (s.export_note.empty()) {
    JobLine("tolva export receivables", s.export_run.seconds, s.export_baseline.seconds,
            s.export_run.PeakMiB(),
            Fixed(s.export_run.Get("bytes") / 1048576, 2, " MiB of CSV (baseline ") +
                Fixed(s.export_baseline.Get("bytes") / 1048576, 2, " MiB, peak ") +
                Fixed(s.export_baseline.PeakMiB(), 1, " MiB)"));
    JobLine("  sqlite3 -csv, the same select (baseline)", s.export_baseline.seconds, 0,
            s.export_baseline.PeakMiB(), "");
  } else {
    std::printf("  export: %s\n", s.export_note.c_str());
  }
  JobLine("tolva import of " + std::to_string(s.import_rows) + " charges", s.import_run.seconds,
          s.import_baseline.seconds, s.import_run.PeakMiB(), "into a copy of the files");
  JobLine("  bulk insert of the same rows (baseline)", s.import_baseline.seconds, 0,
          s.import_baseline.PeakMiB(), "temp table, INSERT ... SELECT");
  JobLine("tolva check", s.check_run.seconds, s.check_baseline.seconds, s.check_run.PeakMiB(),
          Fixed(s.check_baseline.Get("files"), 0, " files"));
  JobLine("  integrity check + a pass per index (baseline)", s.check_baseline.seconds, 0,
          s.check_baseline.PeakMiB(), "");
  // The backup's time includes checking the copy, which cp and sync do not do. Taking the check
  // off gives a time that compares with the baseline: 5 s with a check of 2 s leaves 3 s for the
  // copy.
  const double copy_check = s.backup_run.Get("check_seconds");
  JobLine("tolva backup", s.backup_run.seconds, s.backup_baseline.seconds, s.backup_run.PeakMiB(),
          "the copy and its check");
  // The copy and its check are parts of one process, whose peak is on the line above, so neither
  // has a peak of its own.
  JobLine("  the copy alone (backup less its check)", s.backup_run.seconds - copy_check,
          s.backup_baseline.seconds, 0, "");
  JobLine("  the check of the copy", copy_check, 0, 0, "");
  JobLine("  cp of the files and sync (baseline)", s.backup_baseline.seconds, 0, 0,
          Fixed(s.backup_baseline.Get("files"), 0, " files"));
  if (!s.pdfs.empty()) {
    std::printf("\n  %-40s %10s %10s %7s %8s\n", "as PDF", "time", "as text", "ratio", "peak MiB");
    for (const auto& [r, pdf] : s.pdfs) {
      // Each PDF run needs a text run under the same name, since at() throws without one. The text
      // run serves as the baseline, so the ratio is what making the PDF adds.
      const ChildRun& text = s.pdf_texts.at(r);
      JobLine(r + " to pdf:FILE", pdf.Get("seconds"), text.Get("seconds"), pdf.PeakMiB(),
              Fixed(pdf.Get("bytes") / 1048576, 2, " MiB of PDF (text ") +
                  Fixed(text.Get("bytes") / 1048576, 2, " MiB)"));
    }
    for (const auto& [r, folder] : s.pdf_folders) {
      const double files = folder.Get("files");
      // The extra time over the one-file PDF is spread over the files beyond the run's own: 12 s
      // against 2 s with 1,001 files is 10 s over 1,000, or 10 ms each. It takes at least two
      // files, as the divisor is files - 1, and a PDF run of the same name in s.pdfs.
      const double per_file = (folder.Get("seconds") - s.pdfs.at(r).Get("seconds")) / (files - 1);
      JobLine(r + " to pdf:FOLDER/", folder.Get("seconds"), s.pdf_texts.at(r).Get("seconds"),
              folder.PeakMiB(),
              Grouped(static_cast<int64_t>(files)) + " files, " +
                  Fixed(folder.Get("bytes") / 1048576, 1, " MiB; ") + Time(per_file) +
                  " a file beyond the run's");
    }
  }
  if (s.ledger_ran) {
    // The report's time is taken inside its job around the print procedure, while ledger's is that
    // of its whole process.
    const double sum = s.reports.at("SUMPRDPRNT").Get("seconds");
    JobLine("ledger bal ^Assets:Receivable (peer)", s.ledger.seconds, 0, s.ledger.PeakMiB(),
            Grouped(static_cast<int64_t>(s.ledger.Get("lines"))) + " lines of balances");
    // Both figures are ledger's value over the report's, so larger is better for the report: 30 s
    // against 0.1 s prints 300x, and 2,000 MiB against 20 MiB prints 1/100.
    std::printf("  SUMPRDPRNT is %.0fx faster than ledger bal, in 1/%.0f of its peak memory\n",
                s.ledger.seconds / sum,
                s.ledger.PeakMiB() / s.reports.at("SUMPRDPRNT").PeakMiB());
    JobLine("ledger --flat bal ^Assets:Receivable", s.ledger_flat.seconds, 0,
            s.ledger_flat.PeakMiB(),
            Grouped(static_cast<int64_t>(s.ledger_flat.Get("lines"))) + " lines of balances");
    std::printf("  SUMPRDPRNT is %.0fx faster than ledger --flat bal, in 1/%.0f of its peak memory\n",
                s.ledger_flat.seconds / sum,
                s.ledger_flat.PeakMiB() / s.reports.at("SUMPRDPRNT").PeakMiB());
  } else {
    std::printf("  ledger bal: %s\n", s.ledger_note.c_str());
  }
}

// Returns how many targets were missed, counted by line and not by size: a target that fails at
// two sizes adds one. Lines with an indented label show ok or MISS but add nothing.
int PrintTargets(const std::vector<SizeRun>& runs) {
  std::printf("\n=== targets (judged at the sizes they are set for) ===\n  %-46s", "");
  // A heading of 20 matches the 15 for the figure, a space and the 4 for the verdict that each
  // size gets below.
  for (const SizeRun& s : runs) std::printf(" %20s", Grouped(s.items).c_str());
  std::printf("\n");
  int missed = 0;
  // One line: the figure of each size and, at the sizes the target is set
  // for, whether it meets it.
  using Figure = std::function<std::string(const SizeRun&, bool*)>;
  // The figure function returns the text to show and sets *ok by the unrounded value. applies is a
  // plain function pointer, so the size tests passed in must be lambdas that capture nothing.
  auto line = [&](const char* label, bool (*applies)(int64_t), const Figure& fig) {
    std::printf("  %-46s", label);
    bool all = true;
    for (const SizeRun& s : runs) {
      bool ok = true;
      const std::string f = fig(s, &ok);
      // A figure of "-" was not measured and is never judged, whatever was left in ok; a size the
      // target is not set for still shows its figure, with no verdict.
      const bool judged = f != "-" && applies(s.items);
      if (judged) all = all && ok;
      std::printf(" %15s %4s", f.c_str(), !judged ? "" : ok ? "ok" : "MISS");
    }
    std::printf("\n");
    if (!all && label[0] != ' ') ++missed;  // an indented line only explains the one above
  };
  // The keystroke targets hold at 10 thousand and at 1 million, the others
  // at 1 million (100 thousand payments for the posting run).
  auto keys_sizes = [](int64_t n) { return n == 10000 || n >= 1000000; };
  auto large = [](int64_t n) { return n >= 1000000; };
  // The largest value of one statistic over each key of each table, in microseconds; stat is the
  // ending of the name, such as ".median".
  auto worst_key = [](const SizeRun& s, const char* stat) {
    double worst = 0;
    for (const ChildRun& t : s.tables)
      for (const auto& k : kKeys) worst = std::max(worst, t.Get(std::string(k.key) + stat));
    return worst;
  };
  // The limit is tested before rounding, so 99.96 shows as "100.0 us" and is still ok.
  line("every table key: median < 100 us (worst)", keys_sizes, [&](const SizeRun& s, bool* ok) {
    const double w = worst_key(s, ".median");
    *ok = w < 100;
    return Fixed(w, 1, " us");
  });
  line("every table key: p99 < 500 us (worst)", keys_sizes, [&](const SizeRun& s, bool* ok) {
    const double w = worst_key(s, ".p99");
    *ok = w < 500;
    return Fixed(w, 1, " us");
  });
  // One slow report is enough to miss, as the worst ratio decides. With one decimal shown, 2.04
  // prints "2.0x" and is a MISS.
  line("every report within 2x its baseline (worst)", large, [&](const SizeRun& s, bool* ok) {
    double worst = 0;
    for (const char* r : kReports)
      worst = std::max(worst, s.reports.at(r).Get("seconds") / s.baselines.at(r).Get("seconds"));
    *ok = worst <= 2;
    return Fixed(worst, 1, "x");
  });
  line("  the same, the daily report left out", large, [&](const SizeRun& s, bool* ok) {
    double worst = 0;
    for (const char* r : kReports)
      if (std::string(r) != "DALYRPTPR")
        worst = std::max(worst, s.reports.at(r).Get("seconds") / s.baselines.at(r).Get("seconds"));
    *ok = worst <= 2;
    return Fixed(worst, 2, "x");
  });
  // Being fast is not enough: if the merge pass did not give the same files, the line is a MISS
  // even at 1.50x.
  line("posting within 2x the bare merge pass", large, [&](const SizeRun& s, bool* ok) {
    const double ratio = s.posting.Get("seconds") / s.merge.Get("seconds");
    *ok = ratio <= 2 && s.merge.Get("same_result") == 1;
    return Fixed(ratio, 2, "x");
  });
  line("posting with the history within 1.3x without", large, [&](const SizeRun& s, bool* ok) {
    const double ratio = s.posting.Get("seconds") / s.posting_without_history.Get("seconds");
    *ok = ratio <= 1.3;
    return Fixed(ratio, 2, "x");
  });
  line("posting with the journal within 1.3x without", large, [&](const SizeRun& s, bool* ok) {
    const double ratio = s.posting.Get("seconds") / s.posting_without_journal.Get("seconds");
    *ok = ratio <= 1.3;
    return Fixed(ratio, 2, "x");
  });
  // The worse of an add and a rewrite is judged; the add outside a save is only printed in
  // PrintSize.
  line("form's save with the journal within 1.3x without", large, [&](const SizeRun& s, bool* ok) {
    const double ratio = std::max(s.form_save.Get("add_on.median") / s.form_save.Get("add_off.median"),
                                  s.form_save.Get("put_on.median") / s.form_save.Get("put_off.median"));
    *ok = ratio <= 1.3;
    return Fixed(ratio, 2, "x");
  });
  line("import's unit with the journal within 1.3x without", large,
       [&](const SizeRun& s, bool* ok) {
         const double ratio = s.import_unit.Get("seconds") / s.import_unit_off.Get("seconds");
         *ok = ratio <= 1.3;
         return Fixed(ratio, 2, "x");
       });
  line("sales journal of a month within 2x a bare scan of its entries", large,
       [&](const SizeRun& s, bool* ok) {
         const double ratio =
             s.sales_journal.Get("seconds") / s.sales_journal_scan.Get("seconds");
         *ok = ratio <= 2;
         return Fixed(ratio, 2, "x");
       });
  // The time is in seconds, so 0.05 is the 50 ms of the label, and it is that of the slowest
  // customer measured.
  line("account history of a customer under 50 ms, journal at 2x the items", large,
       [&](const SizeRun& s, bool* ok) {
         const double seconds = s.account_history.Get("seconds");
         *ok = seconds < 0.05;
         return Time(seconds);
       });
  // Here the ratio is ledger over the report, so the limit is a floor and a larger figure is
  // better, unlike the lines above.
  line("summary report >= 100x faster than ledger bal", large, [&](const SizeRun& s, bool* ok) {
    // The "-" has to be made a std::string: a lambda without a stated return type needs the same
    // type from each return, and Fixed gives a std::string.
    if (!s.ledger_ran) return std::string("-");
    const double ratio = s.ledger.seconds / s.reports.at("SUMPRDPRNT").Get("seconds");
    *ok = ratio >= 100;
    return Fixed(ratio, 0, "x");
  });
  line("  the same against ledger --flat bal", large, [&](const SizeRun& s, bool* ok) {
    if (!s.ledger_ran) return std::string("-");
    const double ratio = s.ledger_flat.seconds / s.reports.at("SUMPRDPRNT").Get("seconds");
    *ok = ratio >= 100;
    return Fixed(ratio, 0, "x");
  });
  line("export within 2x sqlite3 -csv", large, [&](const SizeRun& s, bool* ok) {
    if (!s.export_note.empty()) return std::string("-");
    const double ratio = s.export_run.seconds / s.export_baseline.seconds;
    *ok = ratio <= 2;
    return Fixed(ratio, 2, "x");
  });
  // A command against its baseline, both whole runs of a process.
  auto within = [&](const char* label, ChildRun SizeRun::*job, ChildRun SizeRun::*baseline,
                    double limit) {
    // The two members are chosen by the caller through member pointers and read from each size's
    // run in turn, so one lambda serves any pair of commands.
    line(label, large, [job, baseline, limit](const SizeRun& s, bool* ok) {
      const double ratio = (s.*job).seconds / (s.*baseline).seconds;
      *ok = ratio <= limit;
      return Fixed(ratio, 2, "x");
    });
  };
  auto within2x = [&](const char* label, ChildRun SizeRun::*job, ChildRun SizeRun::*baseline) {
    within(label, job, baseline, 2);
  };
  within("import within 1.3x a bulk insert", &SizeRun::import_run, &SizeRun::import_baseline, 1.3);
  within2x("check within 2x integrity check + index passes", &SizeRun::check_run,
           &SizeRun::check_baseline);
  within2x("backup within 2x cp and sync", &SizeRun::backup_run, &SizeRun::backup_baseline);
  // Judges the same difference PrintSize shows, the backup less its check. The label is indented,
  // so a MISS here does not add to the count; the full backup on the line above does.
  line("  the copy alone, less the check of the copy", large, [](const SizeRun& s, bool* ok) {
    const double ratio =
        (s.backup_run.seconds - s.backup_run.Get("check_seconds")) / s.backup_baseline.seconds;
    *ok = ratio <= 2;
    return Fixed(ratio, 2, "x");
  });
  line("a save, three at once, within 2x a lone save", large, [](const SizeRun& s, bool* ok) {
    const double ratio = s.saves.Get("save.three.median") / s.saves.Get("save.alone.median");
    *ok = ratio <= 2;
    return Fixed(ratio, 2, "x");
  });
  line("PgDn beside a console saving within 1.25x", large, [](const SizeRun& s, bool* ok) {
    const double ratio =
        s.table_beside.Get("beside.pgdn.median") / s.table_beside.Get("alone.pgdn.median");
    *ok = ratio <= 1.25;
    return Fixed(ratio, 2, "x");
  });
  line("a printout beside two consoles saving within 1.25x", large, [](const SizeRun& s, bool* ok) {
    const double ratio =
        s.report_beside.Get("beside_seconds") / s.report_beside.Get("alone_seconds");
    *ok = ratio <= 1.25;
    return Fixed(ratio, 2, "x");
  });
  line("aging within 2x its baseline", large, [&](const SizeRun& s, bool* ok) {
    const double ratio =
        s.reports.at("PrintAging").Get("seconds") / s.baselines.at("PrintAging").Get("seconds");
    *ok = ratio <= 2;
    return Fixed(ratio, 2, "x");
  });
  // The limit is strict and tested before rounding: 100.4 prints "1/100" and is ok, 99.6 prints
  // the same and is a MISS.
  line("summary report < 1/100 of ledger's memory", large, [&](const SizeRun& s, bool* ok) {
    if (!s.ledger_ran) return std::string("-");
    const double ratio = s.ledger.PeakMiB() / s.reports.at("SUMPRDPRNT").PeakMiB();
    *ok = ratio > 100;
    return "1/" + Fixed(ratio, 0);
  });
  // The PDF targets are for a run to one file; the folder's figures are
  // shown beside, not judged.
  line("PDF within 3x the same printout as text", large, [&](const SizeRun& s, bool* ok) {
    double worst = 0;
    for (const auto& [r, pdf] : s.pdfs)
      worst = std::max(worst, pdf.Get("seconds") / s.pdf_texts.at(r).Get("seconds"));
    *ok = worst <= 3;
    // With no PDF runs the worst stays 0, which would pass, so "-" is returned to leave the line
    // unjudged. The two memory lines below do the same.
    return s.pdfs.empty() ? std::string("-") : Fixed(worst, 1, "x");
  });
  line("PDF peak memory < 64 MiB (largest)", large, [&](const SizeRun& s, bool* ok) {
    double m = 0;
    for (const auto& [r, pdf] : s.pdfs) m = std::max(m, pdf.PeakMiB());
    *ok = m < 64;
    return s.pdfs.empty() ? std::string("-") : Fixed(m, 1, " MiB");
  });
  line("  the same, statements to a folder", large, [&](const SizeRun& s, bool* ok) {
    double m = 0;
    for (const auto& [r, folder] : s.pdf_folders) m = std::max(m, folder.PeakMiB());
    *ok = m < 64;
    return s.pdf_folders.empty() ? std::string("-") : Fixed(m, 1, " MiB");
  });
  // With no start-ups t is -1, which passes the test, but Time gives "-" for it and the line is
  // not judged.
  line("start-up to the title < 20 ms (slowest)", large, [&](const SizeRun& s, bool* ok) {
    const double t = StartupSeconds(s, true);
    *ok = t < 0.020;
    return Time(t);
  });
  // The maximum is taken over the record operations, both tables, start-up, inquiry, posting and
  // the reports. The PDF runs are held to 64 MiB on their own lines above. A job to be held to
  // this limit has to be added to the list.
  line("no job above 32 MiB peak (largest)", large, [&](const SizeRun& s, bool* ok) {
    double m = std::max({s.records.PeakMiB(), s.tables[0].PeakMiB(), s.tables[1].PeakMiB(),
                         StartupPeak(s), s.inquiry.PeakMiB(), s.posting.PeakMiB()});
    for (const auto& [name, r] : s.reports) m = std::max(m, r.PeakMiB());
    *ok = m <= 32;
    return Fixed(m, 1, " MiB");
  });
  return missed;
}

}  // namespace tolva::bench
