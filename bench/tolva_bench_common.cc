// What the jobs share: figures out, opening and copying the files, the
// report parameters.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "context/context.h"
#include "bench/tolva_bench.h"
#include "testing/files_context.h"
#include "tools/datagen.h"

namespace tolva::bench {

// Six significant digits are kept, so 1234567 prints as 1.23457e+06. Flushing each line gets it
// out even if the process later ends through std::_Exit, which does not flush stdio.
void Emit(const std::string& name, double value) {
  std::printf("%s %.6g\n", name.c_str(), value);
  std::fflush(stdout);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  // Rounds to the nearest position in the sorted samples, without interpolating: for four samples
  // p = 0.5 gives 0.5 * 3 + 0.5 = 2, the upper of the middle two.
  const size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

double Median(std::vector<double> v) { return Percentile(std::move(v), 0.5); }

double Best(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

// With no samples nothing is printed, where Percentile alone would give a 0 that reads like a
// measurement.
void EmitSamples(const std::string& name, std::vector<double> samples) {
  if (samples.empty()) return;
  std::sort(samples.begin(), samples.end());
  Emit(name + ".median", Percentile(samples, 0.5));
  Emit(name + ".p99", Percentile(samples, 0.99));
  Emit(name + ".max", samples.back());
  Emit(name + ".count", static_cast<double>(samples.size()));
}

// The kernel's high-water mark of resident memory covers the whole process so far, a job's untimed
// setup included.
void EmitPeakMemory() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) {
      // Skips the six characters of the label; stod passes over the blanks and stops before the
      // unit.
      Emit("peak_kib", std::stod(line.substr(6)));
      return;
    }
  }
}

namespace {
std::string& JobDatabase() {
  static std::string database;
  return database;
}
}  // namespace

// Takes effect only for later OpenFiles calls, which read the name before they open anything; an
// empty name leaves the context's own choice.
void SetJobDatabase(const std::string& database) { JobDatabase() = database; }

void OpenFiles(Context& ctx) {
  if (!JobDatabase().empty()) ctx.files.UseDatabase(JobDatabase());
  testing::OpenOrCreateFiles(ctx.files);
}

void CopyFiles(const std::string& from, const std::string& to) {
  namespace fs = std::filesystem;
  fs::create_directories(to);
  for (const char* name : {"RECVABLE.DAT", "DESCRPTS.DAT", "CUSTMERS.DAT", "PAYMNTS.DAT",
                           "CONAME.DAT", "POSTINGS.DAT", "JOURNAL.DAT"}) {
    // A file absent from the source is skipped, and an older one of that name in `to` stays, so
    // callers needing an exact copy empty the folder first.
    if (!fs::exists(fs::path(from) / name)) continue;
    const fs::path copy = fs::path(to) / name;
    fs::copy_file(fs::path(from) / name, copy, fs::copy_options::overwrite_existing);
    // On disk before anything is timed, so that no write-back of the copy
    // runs beside the job.
    const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
}

void SetReportParameters(Context& ctx) {
  ctx.LAST_DATE = datagen::LastItemDay();
  ctx.STATEMENT_DATE = kStatementDate;
  ctx.FORMAT_NUMBER = "01";
  // The company number goes into the record before GetByKey, which is handed only the key's id and
  // no value.
  ctx.CON.CONO = ctx.FORMAT_NUMBER;
  ctx.files.CON().GetByKey(KeyId::CON_CONAM);
  ctx.REQUEST_MODE = kRequestChange;
}

}  // namespace tolva::bench
