// Every report and statement run, printed to a file through the printer
// that appends to a file, or as PDF (one file; or a folder, where the
// statements are a file each beside the run's), with working storage as
// the parameter screens leave it. Timed from the call of the print
// procedure to its return.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "bench/tolva_bench.h"
#include "bench/tolva_bench_saves.h"
#include "context/context.h"
#include "printers/printer_file.h"
#include "printers/printer_pdf.h"
#include "reports/aging.h"
#include "reports/reports.h"
#include "testing/fake_platform.h"
#include "tools/datagen.h"

namespace tolva::bench {
namespace {

using PrintProcedure = void (*)(Context&);

PrintProcedure Find(const std::string& name) {
  static constexpr struct {
    const char* name;
    PrintProcedure proc;
  } kAll[] = {
      {"DALYRPTPR", DALYRPTPR}, {"DETPRDPRNT", DETPRDPRNT}, {"SUMPRDPRNT", SUMPRDPRNT},
      {"PMTLIST", PMTLIST},     {"LSTACCTS", LSTACCTS},     {"PRTLABELS", PRTLABELS},
      {"CONAMLIST", CONAMLIST}, {"PRSMSTMTS", PRSMSTMTS},   {"LTRSIZSTMT", LTRSIZSTMT},
      // The aging command's printout, as of the clock's day with the usual ages.
      {"PrintAging", [](Context& c) { PrintAging(c, {.as_of = c.platform.clock->Today()}); }},
  };
  for (const auto& p : kAll)
    if (name == p.name) return p.proc;
  return nullptr;
}

// The bytes and the files under `path` (a file or a folder).
void Measure(const std::string& path, uintmax_t* bytes, uintmax_t* files) {
  namespace fs = std::filesystem;
  *bytes = *files = 0;
  if (!fs::is_directory(path)) {
    *bytes = fs::file_size(path);
    *files = 1;
    return;
  }
  for (const auto& e : fs::directory_iterator(path)) {
    *bytes += e.file_size();
    ++*files;
  }
}

// Runs `proc` a.reps times to `printer`, which prints to `out`, and emits
// the best time, the bytes and files printed and the peak memory.
int PrintTo(const JobArgs& a, PrintProcedure proc, Printer& printer, const std::string& out) {
  namespace fs = std::filesystem;
  testing::FakePlatform fake(datagen::Today());
  fake.platform.printer = &printer;
  Context ctx(fake.platform, a.dir);
  OpenFiles(ctx);
  const bool folder = out.back() == '/';
  std::vector<double> seconds;
  uintmax_t bytes = 0, files = 0;
  for (int rep = 0; rep < a.reps; ++rep) {
    fs::remove_all(out);
    if (folder) fs::create_directories(out);
    SetReportParameters(ctx);
    const Clock::time_point start = Clock::now();
    proc(ctx);
    seconds.push_back(SecondsSince(start));
    Measure(out, &bytes, &files);
  }
  fs::remove_all(out);
  Emit("seconds", Best(seconds));
  Emit("seconds_median", Median(seconds));
  Emit("bytes", static_cast<double>(bytes));
  Emit("files", static_cast<double>(files));
  EmitPeakMemory();
  return 0;
}

// The printout in a copy of the files, alone and beside two consoles
// saving charges in a loop, in turns: the best of each, and the saves the
// two made while it printed (their commits wait for its read to end).
int BesideSavers(const JobArgs& a, PrintProcedure proc) {
  const std::string dir = a.work + "/report-beside";
  CopyFiles(a.dir, dir);
  const std::string out = dir + "/" + a.what + ".PRN";
  FilePrinter printer(out);
  testing::FakePlatform fake(datagen::Today());
  fake.platform.printer = &printer;
  Context ctx(fake.platform, dir);
  OpenFiles(ctx);
  std::vector<double> alone, beside;
  int64_t saves = 0;
  for (int rep = 0; rep < 2 * a.reps; ++rep) {
    std::filesystem::remove_all(out);
    SetReportParameters(ctx);
    ctx.files.LetGo();  // as the menu's key wait before the printout
    std::unique_ptr<SaversBeside> savers;
    if (rep % 2 == 1) {
      savers = std::make_unique<SaversBeside>(dir, 2);
      ::usleep(100000);  // both saving before the printout starts
    }
    const int64_t before = savers ? savers->Saves() : 0;
    const Clock::time_point start = Clock::now();
    proc(ctx);
    (savers ? beside : alone).push_back(SecondsSince(start));
    if (savers) saves += savers->Saves() - before;
    ctx.files.LetGo();
  }
  std::filesystem::remove_all(out);
  Emit("alone_seconds", Best(alone));
  Emit("beside_seconds", Best(beside));
  Emit("alone_median", Median(alone));
  Emit("beside_median", Median(beside));
  Emit("beside_saves", static_cast<double>(saves));
  EmitPeakMemory();
  return 0;
}

}  // namespace

int ReportJob(const JobArgs& a) {
  const PrintProcedure proc = Find(a.what);
  if (proc == nullptr) {
    std::fprintf(stderr, "no print procedure %s\n", a.what.c_str());
    return 2;
  }
  if (a.job == "report-beside") return BesideSavers(a, proc);
  const std::string base = a.work + "/" + a.what;
  if (a.job == "pdf") {
    PdfPrinter printer(base + ".pdf");
    return PrintTo(a, proc, printer, base + ".pdf");
  }
  if (a.job == "pdf-folder") {
    PdfPrinter printer(base + "/");
    return PrintTo(a, proc, printer, base + "/");
  }
  FilePrinter printer(base + ".PRN");
  return PrintTo(a, proc, printer, base + ".PRN");
}

}  // namespace tolva::bench
