#include "platform/folder_lock_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>
#include <thread>

namespace tolva {
namespace {

// The folder's claim (byte 0) and the door to it (byte 1): a run takes the
// door and then the folder exclusively; a save passes the door shared and
// takes the folder shared.
constexpr off_t kHold = 0;
constexpr off_t kDoor = 1;
constexpr auto kPause = std::chrono::milliseconds(10);
// How long a run that holds the door waits for the saves under way: each
// ends within its own wait for the files (30 seconds at most).
constexpr auto kSavesEnd = std::chrono::seconds(40);

struct flock Range(short type, off_t start, off_t len) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = start;
  l.l_len = len;
  return l;
}

// 0 when the lock was taken (or let go), else the error number.
int Lock(int fd, short type, off_t start, off_t len) {
  struct flock l = Range(type, start, len);
  int rc;
  do {
    rc = ::fcntl(fd, F_OFD_SETLK, &l);
  } while (rc != 0 && errno == EINTR);
  return rc == 0 ? 0 : errno;
}

// The type of a lock another open holds that `type` would meet, F_UNLCK
// when none.
short Conflict(int fd, short type, off_t start, off_t len) {
  struct flock l = Range(type, start, len);
  if (::fcntl(fd, F_OFD_GETLK, &l) != 0) return F_UNLCK;
  return l.l_type;
}

off_t LineAt(int i) { return kLineBase + static_cast<off_t>(i) * kLineSize; }

std::string UserName() {
  if (const passwd* pw = ::getpwuid(::getuid())) return pw->pw_name;
  return std::to_string(::getuid());
}

// Splits a line into its fields; false when it is not one of ours.
bool ParseLine(std::string text, FolderWorker* w) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\n')) text.pop_back();
  std::string field[5];
  int n = 0;
  for (char c : text) {
    if (c == '\t' && n < 4) {
      ++n;
    } else {
      field[n] += c;
    }
  }
  if (n != 4 || field[0].empty()) return false;
  for (const std::string* f : {&field[0], &field[2]})
    for (char c : *f)
      if (c < '0' || c > '9' || f->size() > 18) return false;
  w->pid = std::stoi(field[0]);
  w->user = field[1];
  w->since = std::stoll(field[2]);
  w->exclusive = field[3] == "X";
  w->doing = field[4];
  return true;
}

}  // namespace

FileFolderLock::~FileFolderLock() {
  for (auto& [dir, f] : folders_)
    if (f.fd >= 0) ::close(f.fd);
}

FileFolderLock::Folder& FileFolderLock::Open(const std::string& dir) {
  auto [it, fresh] = folders_.try_emplace(dir);
  Folder& f = it->second;
  if (!fresh) return f;
  // Not through a symbolic link: the lines are written into the file.
  const std::string path = (dir.empty() ? std::string(".") : dir) + "/" + kFolderLockName;
  f.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (f.fd < 0) f.error = errno;
  f.since = static_cast<int64_t>(std::time(nullptr));
  return f;
}

FileFolderLock::Folder* FileFolderLock::Usable(const std::string& dir, FolderLockResult* r) {
  Folder& f = Open(dir);
  if (f.fd >= 0) return &f;
  r->error = f.error;  // kUnavailable
  return nullptr;
}

void FileFolderLock::WriteLine(Folder& f) {
  if (f.line < 0) {
    for (int i = 0; i < kMaxLines && f.line < 0; ++i)
      if (Lock(f.fd, F_WRLCK, LineAt(i), kLineSize) == 0) f.line = i;
    if (f.line < 0) return;  // a thousand at once: works on, unlisted
  }
  std::string line = std::to_string(::getpid()) + "\t" + UserName() + "\t" +
                     std::to_string(f.since) + "\t" + (f.exclusive ? "X" : "-") + "\t" + f.doing;
  for (char& c : line)
    if (c == '\n') c = ' ';
  line.resize(kLineSize - 1, ' ');
  line += '\n';
  // A failure (a full disk) leaves the claims as they are all the same.
  [[maybe_unused]] ssize_t n = ::pwrite(f.fd, line.data(), line.size(), LineAt(f.line));
}

// Names in `r` the process that holds the folder exclusively: the live
// line that says so. The holder writes it right after taking the claim.
void FileFolderLock::NameHolder(const std::string& dir, FolderLockResult* r) {
  for (const FolderWorker& w : Workers(dir))
    if (w.exclusive) {
      r->holder_pid = w.pid;
      r->holder_doing = w.doing;
    }
}

FolderLockResult FileFolderLock::Acquire(const std::string& dir, std::string_view doing,
                                         int wait_ms) {
  using State = FolderLockResult::State;
  FolderLockResult result;
  Folder* folder = Usable(dir, &result);
  if (folder == nullptr) return result;
  Folder& f = *folder;
  f.doing = doing;
  if (f.exclusive) {
    WriteLine(f);
    result.state = State::kHeld;
    return result;
  }
  using std::chrono::steady_clock;
  const auto until = steady_clock::now() + std::chrono::milliseconds(wait_ms);
  // The door first: one run at a time, and no save starts once a run is
  // at it, so that saves one after the other never keep a run out.
  for (;;) {
    const int err = Lock(f.fd, F_WRLCK, kDoor, 1);
    if (err == 0) break;
    if (err != EAGAIN && err != EACCES) {
      result.error = err;
      return result;
    }
    const short held = Conflict(f.fd, F_WRLCK, kDoor, 1);
    if (held != F_WRLCK || steady_clock::now() < until) {
      std::this_thread::sleep_for(kPause);  // a save passing the door, or a run to wait for
      continue;
    }
    // Held by another run: the refusal names it. One asking in the instant
    // the holder took it reads again for a short while.
    for (int tries = 0; tries < 100 && result.holder_pid == 0; ++tries) {
      if (tries > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      NameHolder(dir, &result);
    }
    result.state = State::kHeldElsewhere;
    return result;
  }
  f.exclusive = true;
  WriteLine(f);
  // Then the folder, once the saves under way are done: each ends within
  // its own wait.
  const auto drained = steady_clock::now() + kSavesEnd;
  for (;;) {
    const int err = Lock(f.fd, F_WRLCK, kHold, 1);
    if (err == 0) break;
    if ((err != EAGAIN && err != EACCES) || steady_clock::now() >= drained) {
      Release(dir);
      if (err != EAGAIN && err != EACCES) {
        result.error = err;
      } else {
        result.state = State::kHeldElsewhere;
      }
      return result;
    }
    std::this_thread::sleep_for(kPause);
  }
  result.state = State::kHeld;
  return result;
}

FolderLockResult FileFolderLock::AcquireShared(const std::string& dir, int wait_ms) {
  using State = FolderLockResult::State;
  FolderLockResult result;
  Folder* folder = Usable(dir, &result);
  if (folder == nullptr) return result;
  Folder& f = *folder;
  if (f.exclusive || f.shared) {
    result.state = State::kHeld;
    return result;
  }
  using std::chrono::steady_clock;
  const auto until = steady_clock::now() + std::chrono::milliseconds(wait_ms);
  for (;;) {
    // Through the door (shared with the other saves, closed while a run is
    // at it or holds the folder), then the folder shared.
    int err = Lock(f.fd, F_RDLCK, kDoor, 1);
    if (err == 0) {
      err = Lock(f.fd, F_RDLCK, kHold, 1);
      Lock(f.fd, F_UNLCK, kDoor, 1);
      if (err == 0) {
        f.shared = true;
        result.state = State::kHeld;
        return result;
      }
    }
    if (err != EAGAIN && err != EACCES) {
      result.error = err;
      return result;
    }
    if (steady_clock::now() >= until) break;
    std::this_thread::sleep_for(kPause);
  }
  NameHolder(dir, &result);
  result.state = State::kHeldElsewhere;
  return result;
}

void FileFolderLock::Release(const std::string& dir) {
  auto it = folders_.find(dir);
  if (it == folders_.end() || it->second.fd < 0) return;
  Folder& f = it->second;
  if (!f.exclusive && !f.shared) return;
  Lock(f.fd, F_UNLCK, kHold, 2);  // the folder and the door
  const bool was_exclusive = f.exclusive;
  f.exclusive = f.shared = false;
  if (was_exclusive) WriteLine(f);
}

void FileFolderLock::SetDoing(const std::string& dir, std::string_view doing) {
  Folder& f = Open(dir);
  if (f.fd < 0) return;
  f.doing = doing;
  WriteLine(f);
}

std::vector<FolderWorker> FileFolderLock::Workers(const std::string& dir) {
  std::vector<FolderWorker> workers;
  Folder& f = Open(dir);
  if (f.fd < 0) return workers;
  const off_t end = ::lseek(f.fd, 0, SEEK_END);
  for (int i = 0; i < kMaxLines && LineAt(i) < end; ++i) {
    // A line is live while some open holds its lock: this process's own
    // open holds its line, which no lock of its own conflicts with.
    if (i != f.line && Conflict(f.fd, F_WRLCK, LineAt(i), kLineSize) == F_UNLCK) continue;
    char text[kLineSize];
    ssize_t n = ::pread(f.fd, text, sizeof text, LineAt(i));
    FolderWorker w;
    if (n > 0 && ParseLine(std::string(text, static_cast<size_t>(n)), &w)) workers.push_back(w);
  }
  return workers;
}

}  // namespace tolva
