// Preloaded into the program by a test (LD_PRELOAD): the process kills
// itself (SIGKILL) just before it deletes its Nth rollback journal, N from
// TOLVA_KILL_AT_JOURNAL_DELETE. A unit over several files ends by deleting
// one journal per file, so N = 2 stops it between the files' commits, a
// moment too short for a kill from outside to hit.
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<int> deleted{0};

bool IsJournal(const char* path) {
  const size_t n = std::strlen(path), k = std::strlen("-journal");
  return n > k && std::strcmp(path + n - k, "-journal") == 0;
}

}  // namespace

extern "C" int unlink(const char* path) {
  using Unlink = int (*)(const char*);
  static const Unlink real = reinterpret_cast<Unlink>(dlsym(RTLD_NEXT, "unlink"));
  static const int kill_at = [] {
    const char* n = std::getenv("TOLVA_KILL_AT_JOURNAL_DELETE");
    return n != nullptr ? std::atoi(n) : 0;
  }();
  if (IsJournal(path) && ++deleted == kill_at) ::kill(::getpid(), SIGKILL);
  return real(path);
}
