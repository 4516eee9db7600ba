// tolva_bench: figures for every job that grows with the data, beside the
// baseline a bare SQLite program sets for the same work and a peer tool.
//
//   tolva_bench [--sizes 10000,100000,1000000] [--keys N] [--reps N]
//               [--seed S] [--work DIR] [--keep] [--no-ledger]
//               [--database [--only-server]]
//   tolva_bench --smoke        2 000 open items, everything once, no ledger
//
// --database starts a PostgreSQL server of the benchmark's own and runs a
// table's keystrokes, the summary and detailed reports and posting on a
// database beside the folder, and `tolva copy-to` beside COPY bulk loading
// (tolva_bench_server.h); --only-server runs only those and the folder's
// jobs they are judged against.
//
// For each size it generates the files with tolva_datagen, then runs each
// job in a process of its own: the record operations, the keystrokes of
// CHGES and CHGACCT, start-up to the title screen, the single-account
// inquiry, posting every payment entry (without the posting history too,
// and the bare merge pass), every report and statement run printed to a
// file (and its baseline), the aging printout among them, `tolva export`
// beside the sqlite3 shell's CSV of the same rows, `tolva import`, `check`
// and `backup` beside their baselines, and `ledger bal` (tree
// and --flat) over the same data as a journal; the detailed report and the letter
// statements as PDF too, to a file and (the statements) to a folder. It prints a table per size and
// the targets at the end. See docs/performance.md.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "bench/command_peer.h"
#include "bench/export_peer.h"
#include "bench/ledger_peer.h"
#include "bench/tolva_bench.h"
#include "bench/tolva_bench_run.h"
#include "testing/pg_server.h"
#include "testing/scratch_dir.h"
#include "tools/datagen.h"

namespace tolva::bench {
namespace {

struct Options {
  std::vector<int64_t> sizes = {10000, 100000, 1000000};
  int keys = 2000;   // timed keystrokes of each kind, record operations
  int reps = 3;      // runs of each report, posting and baseline (the best)
  uint64_t seed = 1;
  std::string work;  // default: a fresh directory under $TMPDIR
  bool keep = false;
  bool ledger = true;
  bool smoke = false;
  bool database = false;     // the server's figures beside the folder's
  bool only_server = false;  // those alone
};

int Usage() {
  std::fprintf(stderr,
               "usage: tolva_bench [--smoke] [--sizes N,N,...] [--keys N] [--reps N] [--seed S]\n"
               "                   [--work DIR] [--keep] [--no-ledger] [--database [--only-server]]\n");
  return 2;
}

// Two rounds of one job as one: the faster round's figures, its times the
// least of both, its peak memory the larger. `round` 0 takes `next` alone.
ChildRun Fastest(const ChildRun& best, const ChildRun& next, int round) {
  if (round == 0) return next;
  const bool faster = next.ok && next.Get("seconds") < best.Get("seconds");
  ChildRun r = faster ? next : best;
  r.ok = best.ok && next.ok;
  if (!next.ok) r.status = next.status;
  r.maxrss_kib = std::max(best.maxrss_kib, next.maxrss_kib);
  const ChildRun& other = faster ? best : next;
  for (const auto& [name, v] : other.values) {
    auto it = r.values.find(name);
    if (it == r.values.end()) continue;
    const bool time = name.size() >= 7 && name.compare(name.size() - 7, 7, "seconds") == 0;
    if (time || name == "same_result") it->second = std::min(it->second, v);
    if (name == "peak_kib") it->second = std::max(it->second, v);
  }
  return r;
}

int RunJob(int argc, char** argv) {
  JobArgs a;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string k = argv[i], v = argv[i + 1];
    if (k == "--job") a.job = v;
    else if (k == "--what") a.what = v;
    else if (k == "--dir") a.dir = v;
    else if (k == "--work") a.work = v;
    else if (k == "--items") a.items = std::atoll(v.c_str());
    else if (k == "--reps") a.reps = std::max(1, std::atoi(v.c_str()));
    else if (k == "--database") a.database = v;
  }
  SetJobDatabase(a.database);
  static constexpr struct {
    const char* name;
    int (*fn)(const JobArgs&);
  } kJobs[] = {
      {"records", RecordOpsJob}, {"table", TableJob},     {"startup", StartupJob},
      {"inquiry", InquiryJob},   {"posting", PostingJob}, {"merge", MergeBaselineJob},
      {"report", ReportJob},     {"baseline", ReportBaselineJob}, {"pdf", ReportJob},
      {"pdf-folder", ReportJob}, {"check-baseline", CheckBaselineJob},
      {"import-baseline", ImportBaselineJob}, {"saves", SavesJob},
      {"table-beside", TableJob}, {"report-beside", ReportJob},
      {"journal", JournalJob},   {"copy-load", CopyLoadJob},
  };
  for (const auto& j : kJobs)
    if (a.job == j.name) return j.fn(a);
  std::fprintf(stderr, "no job %s\n", a.job.c_str());
  return 2;
}

class Runner {
 public:
  explicit Runner(const Options& o) : o_(o), self_(SelfPath()) {}

  SizeRun Size(int64_t items) {
    SizeRun s;
    s.items = items;
    const std::string base = o_.work + "/" + std::to_string(items);
    data_ = base + "/data";
    out_ = base + "/out";
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(out_);
    items_ = items;
    // The best of several runs; short runs get more of them.
    const int heavy = items <= 100000 && !o_.smoke ? o_.reps + 2 : o_.reps;
    Progress("generating " + std::to_string(items) + " open items");
    s.generate = Spawn({Datagen(), "--items", std::to_string(items), "--seed",
                        std::to_string(o_.seed), "--dir", data_});
    if (!s.generate.ok) {
      std::fprintf(stderr, "tolva_datagen failed\n");
      std::exit(1);
    }
    if (o_.only_server) {
      OnlyServer(s, heavy);
      return s;
    }
    Progress("the first start: the posting history and the journal begun");
    s.first_start = Job("journal", "first-start", 1);
    Progress("record operations");
    s.records = Job("records", "", o_.keys);
    for (int t = 0; t < 2; ++t) {
      Progress(std::string("keystrokes of ") + kTables[t]);
      s.tables[t] = Job("table", kTables[t], o_.keys);
    }
    Progress("start-up");
    for (int i = 0; i < (o_.smoke ? 1 : 7); ++i) s.startups.push_back(Job("startup", "", 1));
    Progress("a form's save, alone and three at once");
    s.saves = Job("saves", "", o_.smoke ? 1 : 4);
    Progress("a table beside a console saving, a printout beside two");
    s.table_beside = Job("table-beside", "CHGES", o_.keys);
    s.report_beside = Job("report-beside", kBesideReport, o_.smoke ? 1 : 3);
    Progress("single-account inquiry");
    s.inquiry = Job("inquiry", "", o_.smoke ? 2 : 9);
    // A job and its baseline take turns, a few runs at a time, so that both
    // see the same spells of a busy or throttled machine.
    auto in_turns = [&](const char* job, const char* baseline, const std::string& what,
                        ChildRun& job_run, ChildRun& baseline_run) {
      for (int round = 0; round < heavy; ++round) {
        job_run = Fastest(job_run, Job(job, what, kRunsPerRound), round);
        baseline_run = Fastest(baseline_run, Job(baseline, what, kRunsPerRound), round);
      }
    };
    Progress("posting");
    for (int round = 0; round < heavy; ++round) {
      s.posting = Fastest(s.posting, Job("posting", "", kRunsPerRound), round);
      s.posting_without_history = Fastest(
          s.posting_without_history, Job("posting", "no-history", kRunsPerRound), round);
      s.posting_without_journal = Fastest(
          s.posting_without_journal, Job("posting", "no-journal", kRunsPerRound), round);
      s.merge = Fastest(s.merge, Job("merge", "", kRunsPerRound), round);
    }
    // The baseline's own check: its files equal to what posting leaves, or
    // its figure measures other work, and the run fails (the smoke run
    // too, so a change that parts them is seen at once).
    if (s.merge.ok && s.merge.Get("same_result") != 1) {
      std::fprintf(stderr, "the bare merge pass does not leave the files posting leaves\n");
      failed_ = true;
    }
    Progress("the journal beside the form's save and the import's unit");
    s.form_save = Job("journal", "form-save", o_.smoke ? 20 : 400);
    for (int round = 0; round < heavy; ++round) {
      s.import_unit = Fastest(s.import_unit, Job("journal", "import", 1), round);
      s.import_unit_off = Fastest(s.import_unit_off, Job("journal", "import-off", 1), round);
    }
    Progress("the sales journal of a month beside a bare scan of its journal entries");
    s.period_setup = Job("journal", "period-setup", 1);
    for (int round = 0; round < heavy; ++round) {
      s.sales_journal = Fastest(s.sales_journal, Job("journal", "sales-journal", kRunsPerRound), round);
      s.sales_journal_scan = Fastest(s.sales_journal_scan,
                                     Job("journal", "sales-journal-scan", kRunsPerRound), round);
    }
    Progress("the account history of a customer, the journal at twice the open items");
    s.history_setup = Job("journal", "history-setup", 1);
    for (int round = 0; round < heavy; ++round)
      s.account_history =
          Fastest(s.account_history, Job("journal", "account-history", kRunsPerRound), round);
    AccountCommand(s, heavy);
    for (const char* r : kReports) {
      Progress(std::string("report ") + r);
      in_turns("report", "baseline", r, s.reports[r], s.baselines[r]);
    }
    // PDF and text in turns as well; two rounds, since a PDF run takes
    // several times the text's.
    for (const char* r : kPdfReports) {
      Progress(std::string("report ") + r + " as PDF");
      for (int round = 0; round < (o_.smoke ? 1 : 2); ++round) {
        s.pdfs[r] = Fastest(s.pdfs[r], Job("pdf", r, kRunsPerRound), round);
        s.pdf_texts[r] = Fastest(s.pdf_texts[r], Job("report", r, kRunsPerRound), round);
      }
      if (std::string(r) == "LTRSIZSTMT") s.pdf_folders[r] = Job("pdf-folder", r, 1);
    }
    Progress("export and the sqlite3 shell's CSV");
    Export(s, heavy);
    Progress("import, check and backup beside their baselines");
    Commands(s, heavy);
    Peer(s);
    if (o_.database) Server(s, heavy);
    if (!o_.keep) std::filesystem::remove_all(base);
    return s;
  }

  // The folder's jobs the server's are judged against, then the server's.
  void OnlyServer(SizeRun& s, int rounds) {
    Progress("keystrokes of CHGES");
    s.tables[0] = Job("table", "CHGES", o_.keys);
    for (int round = 0; round < rounds; ++round)
      s.posting = Fastest(s.posting, Job("posting", "", kRunsPerRound), round);
    for (const char* r : kServerReports)
      for (int round = 0; round < rounds; ++round)
        s.reports[r] = Fastest(s.reports[r], Job("report", r, kRunsPerRound), round);
    Server(s, rounds);
  }

  // The same jobs on copies of the folder on the server: the first copy
  // read by the table, the reports and the COPY baseline, a fresh copy for
  // each posting run. Each copy-to counts for the copy-to's figure.
  void Server(SizeRun& s, int rounds) {
    ServerRun& v = s.server;
    auto copy = [&](int round) {
      std::string why;
      const std::string db = BenchDatabase(&why);
      if (db.empty()) {
        v.note = "no database server: " + why;
        return db;
      }
      ChildRun run = Spawn({Tolva(), "-C", data_, "copy-to", db});
      if (!run.ok) {
        std::fprintf(stderr, "tolva copy-to failed (status %d)\n", run.status);
        failed_ = true;
        v.note = "tolva copy-to failed";
        return std::string();
      }
      if (round == 0 || run.seconds < v.copy_to.seconds) v.copy_to = run;
      return db;
    };
    Progress("tolva copy-to onto the server");
    const std::string read = copy(0);
    if (read.empty()) return;
    v.ran = true;
    Progress("keystrokes of CHGES on the server");
    v.table = Job("table", "CHGES", o_.keys, read);
    for (const char* r : kServerReports) {
      Progress(std::string("report ") + r + " on the server");
      ChildRun& run = std::string(r) == "SUMPRDPRNT" ? v.summary : v.detailed;
      for (int round = 0; round < rounds; ++round)
        run = Fastest(run, Job("report", r, kRunsPerRound, read), round);
    }
    Progress("COPY bulk loading of the same rows");
    v.copy_load = Job("copy-load", "", rounds, read);
    Progress("posting on the server, a fresh copy each run");
    for (int round = 0; round < rounds; ++round) {
      const std::string db = copy(round + 1);
      if (db.empty()) return;
      v.posting = Fastest(v.posting, Job("posting", "", 1, db), round);
    }
  }

 private:
  // Runs of a job in one process, the first of which warms its caches.
  static constexpr int kRunsPerRound = 2;

  ChildRun Job(const std::string& job, const std::string& what, int reps,
               const std::string& database = "") {
    std::vector<std::string> argv = {self_,   "--job",  job,   "--what",
                                     what,    "--dir",  data_, "--work",
                                     out_,    "--items", std::to_string(items_),
                                     "--reps", std::to_string(reps)};
    if (!database.empty()) argv.insert(argv.end(), {"--database", database});
    ChildRun r = Spawn(argv);
    if (!r.ok) {
      std::fprintf(stderr, "job %s %s failed (status %d)\n", job.c_str(), what.c_str(),
                   r.status);
      failed_ = true;
    }
    return r;
  }

  void Peer(SizeRun& s) {
    if (!o_.ledger) {
      s.ledger_note = o_.smoke ? "not run in a smoke run" : "not asked for (--no-ledger)";
      return;
    }
    if (!LedgerAvailable()) {
      s.ledger_note = "ledger is not installed (scripts/bench.sh installs it)";
      std::fprintf(stderr, "%s: the peer comparison is left out\n", s.ledger_note.c_str());
      return;
    }
    Progress("ledger journal and ledger bal");
    const std::string journal = out_ + "/journal.ledger";
    // The journal a person hands the accountant: the same items the
    // summary totals, one account per customer.
    s.journal = Spawn({Tolva(), "-C", data_, "export", "--ledger", "-o", journal});
    if (!s.journal.ok) {
      s.ledger_note = "the journal could not be written";
      return;
    }
    s.ledger = LedgerBalance(journal);
    s.ledger_flat = LedgerFlatBalance(journal);
    s.ledger_ran = s.ledger.ok && s.ledger_flat.ok;
    if (!s.ledger_ran) s.ledger_note = "ledger bal failed";
    std::filesystem::remove(journal);
  }

  // The export and its baseline in turns, each a process; the faster of each.
  // The story of the middle customer as a person asks for it: `tolva
  // account` over the history job's copy, a process, the fastest counting.
  void AccountCommand(SizeRun& s, int rounds) {
    const int64_t customers = datagen::CustomerCount(items_);
    const std::string cusno = datagen::CustomerNumber(customers / 2, customers);
    const std::string out = out_ + "/ACCOUNT.TXT";
    for (int round = 0; round < rounds; ++round) {
      std::filesystem::remove(out);
      const ChildRun run =
          Spawn({Tolva(), "-C", out_ + "/history", "account", cusno, "-o", out}, false);
      if (round == 0 || !run.ok || run.seconds < s.account_command.seconds) s.account_command = run;
      if (!run.ok) break;
    }
    std::filesystem::remove(out);
  }

  void Export(SizeRun& s, int rounds) {
    if (!SqliteShellAvailable()) {
      s.export_note = "the sqlite3 shell is not installed";
      return;
    }
    const std::string out = out_ + "/RECVABLE.csv";
    auto faster = [](const ChildRun& best, const ChildRun& next, int round) {
      return round == 0 || (next.ok && next.seconds < best.seconds) ? next : best;
    };
    for (int round = 0; round < rounds; ++round) {
      s.export_run = faster(s.export_run, ExportReceivables(Tolva(), data_, out), round);
      s.export_baseline = faster(s.export_baseline, SqliteCsvReceivables(data_, out), round);
    }
    if (!s.export_run.ok || !s.export_baseline.ok) {
      std::fprintf(stderr, "export or sqlite3 -csv failed\n");
      failed_ = true;
    }
  }

  // Import, check and backup, each in turns with its baseline; the faster of
  // each. The import and its baseline each write into a fresh copy of the
  // files, made before the clock starts.
  void Commands(SizeRun& s, int rounds) {
    auto faster = [](const ChildRun& best, const ChildRun& next, int round) {
      return round == 0 || (next.ok && next.seconds < best.seconds) ? next : best;
    };
    auto check = [&](const ChildRun& r, const char* what) {
      if (!r.ok) {
        std::fprintf(stderr, "%s failed (status %d)\n", what, r.status);
        failed_ = true;
      }
    };
    namespace fs = std::filesystem;
    s.import_rows = std::min<int64_t>(kImportRows, items_);
    const std::string all = out_ + "/all.csv", csv = out_ + "/charges.csv";
    check(Spawn({Tolva(), "-C", data_, "export", "receivables", "-o", all}, false), "export");
    KeepLines(all, csv, s.import_rows + 1);  // the header and the rows
    fs::remove(all);
    const std::string copy = out_ + "/copy", under = out_ + "/backups";
    auto fresh_copy = [&] {
      fs::remove_all(copy);
      fs::copy(data_, copy, fs::copy_options::recursive);
    };
    for (int round = 0; round < rounds; ++round) {
      fresh_copy();
      s.import_run = faster(s.import_run, ImportCharges(Tolva(), copy, csv), round);
      check(s.import_run, "tolva import");
      fresh_copy();
      ChildRun fl = Spawn({self_, "--job", "import-baseline", "--what", "", "--dir", copy, "--work",
                           out_, "--items", std::to_string(s.import_rows), "--reps", "1"});
      check(fl, "the import's baseline");
      fl.seconds = fl.Get("seconds");  // the insert alone, not reading the rows
      s.import_baseline = faster(s.import_baseline, fl, round);
    }
    fs::remove_all(copy);
    fs::remove(csv);
    for (int round = 0; round < rounds; ++round) {
      s.check_run = faster(s.check_run, CheckFolder(Tolva(), data_), round);
      check(s.check_run, "tolva check");
      ChildRun fl = Job("check-baseline", "", 1);
      fl.seconds = fl.Get("seconds");
      s.check_baseline = faster(s.check_baseline, fl, round);
    }
    for (int round = 0; round < rounds; ++round) {
      s.backup_run = faster(s.backup_run, BackupFolder(Tolva(), data_, under), round);
      check(s.backup_run, "tolva backup");
      s.backup_baseline = faster(s.backup_baseline, CopyFilesAndSync(data_, under), round);
      check(s.backup_baseline, "cp and sync");
    }
    fs::remove_all(under);
  }

  // The first `lines` lines of `from` into `to`.
  static void KeepLines(const std::string& from, const std::string& to, int64_t lines) {
    std::ifstream in(from);
    std::ofstream out(to);
    std::string line;
    for (int64_t n = 0; n < lines && std::getline(in, line); ++n) out << line << '\n';
  }

  std::string Tolva() const {
    const std::filesystem::path beside =
        std::filesystem::path(self_).parent_path().parent_path() / "tolva";
    if (std::filesystem::exists(beside)) return beside.string();
    return TOLVA_PATH;
  }

  std::string Datagen() const {
    const std::filesystem::path beside =
        std::filesystem::path(self_).parent_path().parent_path() / "tools" / "tolva_datagen";
    if (std::filesystem::exists(beside)) return beside.string();
    return TOLVA_DATAGEN_PATH;
  }

  void Progress(const std::string& what) const {
    std::fprintf(stderr, "[%lld] %s\n", static_cast<long long>(items_), what.c_str());
  }

 public:
  bool failed_ = false;

 private:
  const Options& o_;
  std::string self_, data_, out_;
  int64_t items_ = 0;
};

}  // namespace
}  // namespace tolva::bench

int main(int argc, char** argv) {
  using namespace tolva::bench;
  if (argc > 2 && !std::strcmp(argv[1], "--job")) return RunJob(argc, argv);
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string k = argv[i];
    const bool value = i + 1 < argc;
    if (k == "--smoke") {
      o.smoke = true;
      o.sizes = {2000};
      o.keys = 100;
      o.reps = 1;
      o.ledger = false;
    } else if (k == "--sizes" && value) {
      o.sizes.clear();
      for (char* p = argv[++i]; *p;) {
        o.sizes.push_back(std::strtoll(p, &p, 10));
        if (*p == ',') ++p;
        else if (*p) return Usage();
      }
    } else if (k == "--keys" && value) {
      o.keys = std::max(10, std::atoi(argv[++i]));
    } else if (k == "--reps" && value) {
      o.reps = std::max(1, std::atoi(argv[++i]));
    } else if (k == "--seed" && value) {
      o.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (k == "--work" && value) {
      o.work = argv[++i];
    } else if (k == "--keep") {
      o.keep = true;
    } else if (k == "--no-ledger") {
      o.ledger = false;
    } else if (k == "--database") {
      o.database = true;
    } else if (k == "--only-server") {
      o.only_server = o.database = true;
    } else {
      return Usage();
    }
  }
  for (int64_t n : o.sizes)
    if (n < 1000) {
      std::fprintf(stderr, "sizes of at least 1000 open items, please\n");
      return 2;
    }
  // A folder of its own unless one is named; kept at the end with --keep.
  std::optional<tolva::testing::ScratchDir> own_work;
  if (o.work.empty()) {
    own_work.emplace();
    o.work = own_work->path();
    if (o.keep) own_work->Keep();
  }
  Runner runner(o);
  std::vector<SizeRun> runs;
  int missed = 0;
  for (int64_t n : o.sizes) {
    runs.push_back(runner.Size(n));
    const SizeRun& s = runs.back();
    FolderFigures folder;
    folder.pgdn_us = s.tables[0].Get("pgdn.median");
    folder.summary_s = s.reports.count("SUMPRDPRNT") ? s.reports.at("SUMPRDPRNT").Get("seconds") : -1;
    folder.detailed_s = s.reports.count("DETPRDPRNT") ? s.reports.at("DETPRDPRNT").Get("seconds") : -1;
    folder.posting_s = s.posting.Get("seconds");
    if (!o.only_server) PrintSize(s);
    if (o.database) {
      PrintServer(s.server, folder);
      missed += PrintServerTargets(s.items, s.server, folder);
    }
  }
  if (!o.only_server) missed += PrintTargets(runs);
  tolva::testing::StopTestServer();
  std::printf("\n%d of the targets missed in this run\n", missed);
  return runner.failed_ ? 1 : 0;
}
