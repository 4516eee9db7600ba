// A form's save as the consoles make it (the unit that takes the write
// locks, the compare with the record as the form opened it, the rewrite,
// the commit), on customer records spread over CUSTMERS.DAT of a copy of
// the generated files: by one process alone, and by three processes saving
// at the same time as three consoles would, each letting go of its read
// locks between saves as a console does while it waits for the operator.
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "bench/tolva_bench.h"
#include "tools/datagen_files.h"

namespace tolva::bench {
namespace {

// The save times of one process, in microseconds, written to `out`.
void Saver(const std::string& dir, int seed, int saves, int go, const std::string& out) {
  datagen::Files f(dir);
  const int32_t customers = f.store.CUS().Records();
  Picker pick(static_cast<uint64_t>(seed));
  char byte = 0;
  if (::read(go, &byte, 1) != 1) std::_Exit(1);
  std::vector<double> samples;
  for (int i = 0; i < saves; ++i) {
    const int32_t recno = 1 + static_cast<int32_t>(pick.Below(customers));
    f.store.CUS().Get(recno);
    if (f.store.ErrorCode() != 0) continue;
    const std::vector<unsigned char> opened = f.store.CUS().Image();
    f.CUS.ADDR1 = "SAVED " + std::to_string(i);
    const Clock::time_point t = Clock::now();
    bool saved = false;
    while (!saved) {
      if (!f.store.BeginSave(30000)) continue;
      if (f.store.CUS().StoredAgainst(recno, opened) != RecordFile::Stored::kSame) {
        f.store.RollbackUnit();  // another saved it first: as the form, not written
        break;
      }
      f.store.CUS().Put();
      saved = f.store.EndSave(&f.store.CUS());
    }
    samples.push_back(MicrosBetween(t, Clock::now()));
    f.store.LetGo();
  }
  {
    std::ofstream o(out);
    for (double s : samples) o << s << "\n";
  }
  std::_Exit(0);  // the parent's buffers and exit handlers are not this process's
}

// Every save time of `writers` processes saving at once.
std::vector<double> SaveTogether(const std::string& dir, int writers, int saves) {
  int go[2];
  if (::pipe(go) != 0) return {};
  std::vector<pid_t> kids;
  for (int w = 0; w < writers; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      Saver(dir, 11 + w, saves, go[0], dir + "/saves-" + std::to_string(w));
    }
    kids.push_back(pid);
  }
  ::close(go[0]);
  ::usleep(200000);  // every process has its files open
  const std::string bytes(static_cast<size_t>(writers), 'g');
  [[maybe_unused]] ssize_t n = ::write(go[1], bytes.data(), bytes.size());
  ::close(go[1]);
  std::vector<double> all;
  for (int w = 0; w < writers; ++w) {
    int status = 0;
    ::waitpid(kids[w], &status, 0);
    std::ifstream in(dir + "/saves-" + std::to_string(w));
    for (double s; in >> s;) all.push_back(s);
  }
  return all;
}

}  // namespace

int SavesJob(const JobArgs& a) {
  const std::string dir = a.work + "/saves";
  CopyFiles(a.dir, dir);
  const int saves = 50 * a.reps;
  EmitSamples("save.alone", SaveTogether(dir, 1, saves));
  EmitSamples("save.three", SaveTogether(dir, 3, saves));
  EmitPeakMemory();
  return 0;
}

}  // namespace tolva::bench
