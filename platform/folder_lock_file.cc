#include "platform/folder_lock_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace tolva {
namespace {

// How long a refused copy waits for the holder's id to appear: the holder
// writes it right after taking the lock, so only a copy started in the same
// instant ever waits.
constexpr int kReadTries = 100;
constexpr auto kReadPause = std::chrono::milliseconds(10);

// The id in the file when it is complete ("12345\n" and nothing else), else 0.
int ParsePid(const char* text, ssize_t n) {
  long pid = 0;
  ssize_t i = 0;
  for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
    pid = pid * 10 + (text[i] - '0');
    if (pid > 0x7fffffff) return 0;
  }
  return i > 0 && i == n - 1 && text[i] == '\n' ? static_cast<int>(pid) : 0;
}

bool Alive(int pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

// The holder's id as the file gives it. A live id is taken at once; an id
// of no live process (left by a killed holder, or read before the new
// holder wrote its own) is read again, and given as it is in the end, since
// the holder may live where this process cannot see it.
int ReadHolder(int fd) {
  int last = 0;
  for (int i = 0; i < kReadTries; ++i) {
    char text[24];
    ssize_t n = ::pread(fd, text, sizeof text, 0);
    int pid = n > 0 ? ParsePid(text, n) : 0;
    if (pid > 0) {
      if (Alive(pid)) return pid;
      last = pid;
    }
    std::this_thread::sleep_for(kReadPause);
  }
  return last;
}

// Writes "pid\n" in place of what was there. Truncated first, so a reader
// sees the old id, nothing, or the whole new one; a failure (a full disk)
// leaves the lock held all the same.
void WritePid(int fd) {
  std::string line = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0) return;
  [[maybe_unused]] ssize_t n = ::pwrite(fd, line.data(), line.size(), 0);
}

}  // namespace

FileFolderLock::~FileFolderLock() {
  for (auto& [dir, fd] : held_) ::close(fd);
}

FolderLockResult FileFolderLock::Acquire(const std::string& dir) {
  using State = FolderLockResult::State;
  FolderLockResult result;
  if (held_.count(dir)) {
    result.state = State::kHeld;
    return result;
  }
  // Not through a symbolic link: the holder truncates the file it opened.
  const std::string path = (dir.empty() ? std::string(".") : dir) + "/" + kFolderLockName;
  constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW;
  bool writable = true;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    // A lock file that may only be read still locks: flock needs no write.
    writable = false;
    fd = ::open(path.c_str(), O_RDONLY | kFlags);
  }
  if (fd < 0) {
    result.error = errno;
    return result;
  }
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    if (errno == EWOULDBLOCK) {
      result.state = State::kHeldElsewhere;
      result.holder_pid = ReadHolder(fd);
    } else {
      result.error = errno;
    }
    ::close(fd);
    return result;
  }
  if (writable) WritePid(fd);
  held_[dir] = fd;
  result.state = State::kHeld;
  return result;
}

}  // namespace tolva
