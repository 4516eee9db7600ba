// Every report and statement run, printed to a file through the printer
// that appends to a file, with working storage as the parameter screens
// leave it. Timed from the call of the print procedure to its return.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "bench/tolva_bench.h"
#include "context/context.h"
#include "platform/printer_file.h"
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
  };
  for (const auto& p : kAll)
    if (name == p.name) return p.proc;
  return nullptr;
}

}  // namespace

int ReportJob(const JobArgs& a) {
  const PrintProcedure proc = Find(a.what);
  if (proc == nullptr) {
    std::fprintf(stderr, "no print procedure %s\n", a.what.c_str());
    return 2;
  }
  const std::string out = a.work + "/" + a.what + ".PRN";
  testing::FakePlatform fake(datagen::Today());
  FilePrinter printer(out);
  fake.platform.printer = &printer;
  Context ctx(fake.platform, a.dir);
  OpenFiles(ctx);
  std::vector<double> seconds;
  uintmax_t bytes = 0;
  for (int rep = 0; rep < a.reps; ++rep) {
    std::filesystem::remove(out);
    SetReportParameters(ctx);
    const Clock::time_point start = Clock::now();
    proc(ctx);
    seconds.push_back(SecondsSince(start));
    bytes = std::filesystem::file_size(out);
  }
  Emit("seconds", Best(seconds));
  Emit("seconds_median", Median(seconds));
  Emit("bytes", static_cast<double>(bytes));
  EmitPeakMemory();
  return 0;
}

}  // namespace tolva::bench
