// A form's save as the consoles make it (the unit that takes the write
// locks, the compare with the record as the form opened it, the rewrite,
// the commit), on customer records spread over CUSTMERS.DAT of a copy of
// the generated files, each process letting go of its read locks between
// saves as a console does while it waits for the operator: by one process
// alone, by three processes whose operators press Ctrl-Enter in the same
// instant (rounds: the three are let go together, each makes one save, and
// the next round starts once all three are made), and by three saving one
// save after another without a pause (which only measures how the commits
// take turns). Also the savers that the table and printout jobs run beside
// them (SaversBeside).
#include "bench/tolva_bench_saves.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "bench/tolva_bench.h"
#include "tools/datagen_files.h"

namespace tolva::bench {
namespace {

// One save of a record of `file` picked by `pick`, with `edit` making the
// operator's change; its time in microseconds from the unit's start. A
// record another process saved first is not written, as the form.
template <class Edit>
double SaveOne(datagen::Files& f, RecordFile& file, Picker& pick, Edit edit) {
  const int32_t recno = 1 + static_cast<int32_t>(pick.Below(file.Records()));
  file.Get(recno);
  if (f.store.ErrorCode() != 0) return -1;
  const std::vector<unsigned char> opened = file.Image();
  edit();
  const Clock::time_point t = Clock::now();
  bool saved = false;
  while (!saved) {
    if (!f.store.BeginSave(30000)) continue;
    if (file.StoredAgainst(recno, opened) != RecordFile::Stored::kSame) {
      f.store.RollbackUnit();  // another saved it first: as the form, not written
      break;
    }
    file.Put();
    saved = f.store.EndSave(&file);
  }
  const double us = MicrosBetween(t, Clock::now());
  f.store.LetGo();
  return us;
}

// A saver of the rounds: a save of a customer each time a byte comes on
// `go`, a byte on `done` after it; the times written to `out` at the end.
[[noreturn]] void RoundSaver(const std::string& dir, int seed, int go, int done,
                             const std::string& out) {
  datagen::Files f(dir);
  Picker pick(static_cast<uint64_t>(seed));
  std::vector<double> samples;
  char byte = 0;
  for (int i = 0; ::read(go, &byte, 1) == 1; ++i) {
    const double us =
        SaveOne(f, f.store.CUS(), pick, [&] { f.CUS.ADDR1 = "SAVED " + std::to_string(i); });
    if (us >= 0) samples.push_back(us);
    if (::write(done, &byte, 1) != 1) std::_Exit(1);
  }
  {
    std::ofstream o(out);
    for (double s : samples) o << s << "\n";
  }
  std::_Exit(0);  // the parent's buffers and exit handlers are not this process's
}

// `writers` processes, `rounds` rounds: in each, all are let go at once
// (together: every round; else the next writer's byte goes out as soon as
// the one before has saved, so that each saves one save after another with
// no pause). Every save's time.
std::vector<double> Rounds(const std::string& dir, int writers, int rounds, bool together) {
  int done[2];
  if (::pipe(done) != 0) return {};
  std::vector<pid_t> kids;
  std::vector<int> gos;
  for (int w = 0; w < writers; ++w) {
    int go[2];
    if (::pipe(go) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(go[1]);
      ::close(done[0]);
      RoundSaver(dir, 11 + w, go[0], done[1], dir + "/saves-" + std::to_string(w));
    }
    ::close(go[0]);
    kids.push_back(pid);
    gos.push_back(go[1]);
  }
  ::close(done[1]);
  ::usleep(200000);  // every process has its files open
  const char byte = 'g';
  char got = 0;
  if (together) {
    for (int r = 0; r < rounds; ++r) {
      for (int fd : gos)
        if (::write(fd, &byte, 1) != 1) return {};
      for (int w = 0; w < writers; ++w)
        if (::read(done[0], &got, 1) != 1) return {};
    }
  } else {
    // Each writer's next save starts as soon as its last is made: a byte
    // back from any writer sends that one on.
    std::string all(static_cast<size_t>(rounds), byte);
    for (int fd : gos)
      if (::write(fd, all.data(), all.size()) != static_cast<ssize_t>(all.size())) return {};
    for (int i = 0; i < rounds * writers; ++i)
      if (::read(done[0], &got, 1) != 1) return {};
  }
  for (int fd : gos) ::close(fd);
  ::close(done[0]);
  std::vector<double> samples;
  for (int w = 0; w < writers; ++w) {
    int status = 0;
    ::waitpid(kids[w], &status, 0);
    std::ifstream in(dir + "/saves-" + std::to_string(w));
    for (double s; in >> s;) samples.push_back(s);
  }
  return samples;
}

}  // namespace

SaversBeside::SaversBeside(const std::string& dir, int savers) {
  void* shared =
      ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  shared_ = new (shared) Shared{};
  for (int s = 0; s < savers; ++s) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      // A console whose operator saves one charge after another.
      datagen::Files f(dir);
      Picker pick(static_cast<uint64_t>(101 + s));
      for (int i = 0; !shared_->stop.load(); ++i) {
        if (SaveOne(f, f.store.REC(), pick, [&] { f.REC.REF = "B" + std::to_string(i % 1000); }) >=
            0)
          shared_->saves.fetch_add(1);
      }
      std::_Exit(0);
    }
    kids_.push_back(pid);
  }
}

int64_t SaversBeside::Saves() const { return shared_ ? shared_->saves.load() : saves_; }

int64_t SaversBeside::Stop() {
  if (shared_ == nullptr) return saves_;
  shared_->stop.store(true);
  for (pid_t pid : kids_) {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }
  saves_ = shared_->saves.load();
  ::munmap(shared_, sizeof(Shared));
  shared_ = nullptr;
  return saves_;
}

SaversBeside::~SaversBeside() { Stop(); }

int SavesJob(const JobArgs& a) {
  const std::string dir = a.work + "/saves";
  CopyFiles(a.dir, dir);
  const int saves = 50 * a.reps;
  EmitSamples("save.alone", Rounds(dir, 1, saves, true));
  EmitSamples("save.three", Rounds(dir, 3, saves, true));
  EmitSamples("save.loop", Rounds(dir, 3, saves, false));
  EmitPeakMemory();
  return 0;
}

}  // namespace tolva::bench
