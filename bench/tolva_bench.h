// The pieces of tolva_bench: every measured job runs in a process of its
// own (the benchmark starts itself again with --job NAME), so that each
// job's peak memory is its own, and reports its figures on standard output
// as lines "name value". The parent collects them and prints the tables.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace tolva {
struct Context;
}

namespace tolva::bench {

using Clock = std::chrono::steady_clock;

inline double MicrosBetween(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::micro>(b - a).count();
}
inline double SecondsSince(Clock::time_point t) {
  return std::chrono::duration<double>(Clock::now() - t).count();
}

// What a job is given.
struct JobArgs {
  std::string job;    // "records", "table", "report", ...
  std::string what;   // the job's subject: "CHGES", "DETPRDPRNT", ...
  std::string dir;    // the generated files (never changed by a job)
  std::string work;   // a directory the job may write in
  int64_t items = 0;  // the size the files were generated for
  int reps = 1;       // how often to repeat what is timed
  // A libpq connection string: the records are that database's tables
  // instead of the folder's files ("" for the folder).
  std::string database;
};

// --- Figures out -------------------------------------------------------

void Emit(const std::string& name, double value);
// name.median, name.p99, name.max and name.count of samples in microseconds.
void EmitSamples(const std::string& name, std::vector<double> samples);
// The job's peak resident memory (VmHWM) as peak_kib.
void EmitPeakMemory();
double Percentile(std::vector<double> v, double p);
double Median(std::vector<double> v);
// The fastest of repeated runs: what the work costs when nothing else
// on the machine gets in its way.
double Best(const std::vector<double>& v);

// --- Shared set-up -----------------------------------------------------

// Opens the seven files of the context as start-up does, on the job's
// database when it names one (SetJobDatabase).
void SetJobDatabase(const std::string& database);
void OpenFiles(Context& ctx);
// Copies the files of `from` into `to` (made if missing): the five, and
// the posting history and the journal where `from` has them.
void CopyFiles(const std::string& from, const std::string& to);
// A simple, fixed random sequence for picking places in the files.
class Picker {
 public:
  explicit Picker(uint64_t seed) : s_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 7;
    s_ ^= s_ << 17;
    return s_;
  }
  // Uniform in [lo, hi).
  double Between(double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(Next() >> 11) / 9007199254740992.0;
  }
  int64_t Below(int64_t n) { return static_cast<int64_t>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t s_;
};

// --- The jobs (each returns the process's exit status) ----------------

int RecordOpsJob(const JobArgs& a);   // record operations a table uses
int SavesJob(const JobArgs& a);       // a form's save, alone and three at once
int TableJob(const JobArgs& a);       // what = CHGES or CHGACCT
int StartupJob(const JobArgs& a);     // start-up to the title screen
int InquiryJob(const JobArgs& a);     // the single-account inquiry
int PostingJob(const JobArgs& a);     // APLYPMT on a copy of the files
int MergeBaselineJob(const JobArgs& a);  // the bare SQLite merge pass, checked
// what = first-start, form-save, import or import-off: the journal's cost
// (tolva_bench_journal.cc).
int JournalJob(const JobArgs& a);
// The period journals' two months (period-setup): in a folder of their
// own under the work folder, kPeriodDays each from the day after the
// generator's, kChargesPerSave charges to a save. PeriodFirstDay: the first
// day of the last month, or of the one before.
inline constexpr int kPeriodDays = 30;
inline constexpr int kChargesPerSave = 10;
std::string PeriodFolder(const JobArgs& a);
int32_t PeriodFirstDay(bool last);
// The sales journal's baseline: the same journal entries read bare
// (tolva_bench_period_scan.cc).
int PeriodScanJob(const JobArgs& a);
// what = a print procedure; job "report" prints it as text to a file,
// "pdf" to a PDF file, "pdf-folder" to a folder (statements a file each).
int ReportJob(const JobArgs& a);
int ReportBaselineJob(const JobArgs& a);  // what = a print procedure
// The baselines of `tolva check` (over dir) and of `tolva import` (the first
// `items` charges added again to dir, a copy of the files).
int CheckBaselineJob(const JobArgs& a);
int ImportBaselineJob(const JobArgs& a);
int CopyLoadJob(const JobArgs& a);  // bulk loading with COPY (tolva_bench_server.cc)

// The print procedures measured, in the order they are shown.
inline constexpr const char* kReports[] = {"DALYRPTPR", "DETPRDPRNT", "SUMPRDPRNT",
                                           "PMTLIST",   "LSTACCTS",   "PRTLABELS",
                                           "CONAMLIST", "PRSMSTMTS",  "LTRSIZSTMT",
                                           "PrintAging"};

// The printouts also printed as PDF: the longest listing and the
// statements, which in a folder become a file per customer.
inline constexpr const char* kPdfReports[] = {"DETPRDPRNT", "LTRSIZSTMT"};

// Working storage as the parameter screens leave it for the reports and
// statements: the last day of the items, a statement date, format 01 (read
// into the CON buffer).
void SetReportParameters(Context& ctx);
inline constexpr const char* kStatementDate = "JANUARY 6, 2025";

}  // namespace tolva::bench
