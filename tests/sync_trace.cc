// Preloaded into the program by a test (LD_PRELOAD): writes to the file
// TOLVA_SYNC_TRACE, a line each, what makes a commit durable, in the order
// the program does it:
//   journal PATH      a rollback journal opened ("-journal")
//   super PATH        a super-journal opened ("-mj...")
//   unlink PATH       a journal or super-journal deleted
//   folder-sync       a folder synced (fsync or fdatasync of a directory)
// Files other than journals are left out; their syncs say nothing here.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool EndsWith(const char* path, const char* end) {
  const size_t n = std::strlen(path), k = std::strlen(end);
  return n > k && std::strcmp(path + n - k, end) == 0;
}

bool IsSuper(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return std::strstr(slash != nullptr ? slash : path, "-mj") != nullptr;
}

const char* Kind(const char* path) {
  if (EndsWith(path, "-journal")) return "journal";
  if (IsSuper(path)) return "super";
  return nullptr;
}

using Open = int (*)(const char*, int, ...);

Open RealOpen() {
  static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
  return real;
}

void Log(const std::string& line) {
  static const int fd = [] {
    const char* path = std::getenv("TOLVA_SYNC_TRACE");
    return path != nullptr ? RealOpen()(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
  }();
  if (fd < 0) return;
  const std::string text = line + "\n";
  [[maybe_unused]] ssize_t n = ::write(fd, text.data(), text.size());
}

int Opened(const char* path, int fd) {
  if (fd >= 0)
    if (const char* kind = Kind(path)) Log(std::string(kind) + " " + path);
  return fd;
}

int Synced(int fd, int rc) {
  struct stat st;
  if (rc == 0 && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) Log("folder-sync");
  return rc;
}

mode_t ModeOf(int flags, va_list args) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(args, mode_t) : 0;
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return Opened(path, RealOpen()(path, flags, mode));
}

extern "C" int open64(const char* path, int flags, ...) {
  static const Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open64"));
  va_list args;
  va_start(args, flags);
  const mode_t mode = ModeOf(flags, args);
  va_end(args);
  return Opened(path, real(path, flags, mode));
}

extern "C" int unlink(const char* path) {
  using Unlink = int (*)(const char*);
  static const Unlink real = reinterpret_cast<Unlink>(dlsym(RTLD_NEXT, "unlink"));
  const int rc = real(path);
  if (rc == 0 && Kind(path) != nullptr) Log(std::string("unlink ") + path);
  return rc;
}

extern "C" int fsync(int fd) {
  using Sync = int (*)(int);
  static const Sync real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fsync"));
  return Synced(fd, real(fd));
}

extern "C" int fdatasync(int fd) {
  using Sync = int (*)(int);
  static const Sync real = reinterpret_cast<Sync>(dlsym(RTLD_NEXT, "fdatasync"));
  return Synced(fd, real(fd));
}
