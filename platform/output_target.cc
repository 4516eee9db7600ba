#include "platform/output_target.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/folder_lock.h"

namespace tolva {
namespace {

namespace fs = std::filesystem;

// The record files, the posting history and the journal; each may have
// SQLite's files beside it while it is open.
constexpr const char* kDataFiles[] = {"RECVABLE.DAT", "DESCRPTS.DAT", "CUSTMERS.DAT",
                                      "PAYMNTS.DAT",  "CONAME.DAT",   "POSTINGS.DAT",
                                      "JOURNAL.DAT"};
constexpr const char* kSqliteSuffixes[] = {"", "-journal", "-wal", "-shm"};

std::vector<std::string> AllNames() {
  std::vector<std::string> names;
  for (const char* file : kDataFiles)
    for (const char* suffix : kSqliteSuffixes) names.push_back(std::string(file) + suffix);
  names.emplace_back(kFolderLockName);
  return names;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The permissions of the finished file: an existing file's own, else
// those of a newly created file. mkstemp makes its file 0600, which would
// hide an export from the rest of the group.
mode_t ModeFor(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::span<const std::string> DataFolderFileNames() {
  static const std::vector<std::string> names = AllNames();
  return names;
}

std::string FollowLinks(const std::string& path) {
  fs::path at = fs::absolute(path);
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      // The folder's own links are resolved too; the name itself is not
      // one (or does not exist yet).
      std::error_code ignored;
      const fs::path folder = fs::weakly_canonical(at.parent_path(), ignored);
      return (folder.empty() ? at.parent_path() : folder) / at.filename();
    }
    char target[4096];
    const ssize_t n = ::readlink(at.c_str(), target, sizeof target - 1);
    if (n < 0) break;
    // A relative target is taken from the link's real folder, as the
    // system takes it.
    const fs::path to(std::string(target, n));
    std::error_code ignored;
    at = (to.is_absolute() ? to : fs::weakly_canonical(at.parent_path(), ignored) / to)
             .lexically_normal();
  }
  return path;
}

std::string DataFileAt(const std::string& path, const std::string& folder) {
  struct stat dest;
  const bool exists = ::stat(path.c_str(), &dest) == 0;
  struct stat here;
  if (::stat(folder.c_str(), &here) != 0) return "";
  if (exists) {
    for (const std::string& name : DataFolderFileNames()) {
      struct stat st;
      if (::stat((folder + "/" + name).c_str(), &st) == 0 && SameFile(st, dest)) return name;
    }
    return "";
  }
  // A new name: where it would be made, links followed; its folder is
  // looked at only for one of the names.
  const fs::path final_path = FollowLinks(path);
  const std::span<const std::string> names = DataFolderFileNames();
  const auto name = std::find(names.begin(), names.end(), final_path.filename().string());
  if (name == names.end()) return "";
  struct stat parent;
  if (::stat(final_path.parent_path().c_str(), &parent) != 0 || !SameFile(parent, here)) return "";
  return *name;
}

std::string DataFileRefusal(const std::string& name) {
  return "that is the data file " + name;
}

WholeFile::~WholeFile() { Abandon(); }

bool WholeFile::Open(const std::string& path, std::string* reason, const std::string& folder) {
  refused_ = false;
  if (const std::string data = DataFileAt(path, folder); !data.empty()) {
    refused_ = true;
    *reason = DataFileRefusal(data);
    return false;
  }
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    // A device, FIFO or socket takes the bytes as they come. A FIFO no
    // one reads is said at once rather than waited on.
    through_ = true;
    fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
      *reason = errno == ENXIO && S_ISFIFO(st.st_mode) ? "no process reads that pipe"
                                                        : std::strerror(errno);
      return false;
    }
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
    return true;
  }
  target_ = FollowLinks(path);
  const fs::path to(target_);
  std::string temp = (to.parent_path() / ("." + to.filename().string() + ".XXXXXX")).string();
  fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd_ < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  temp_ = std::move(temp);
  if (::fchmod(fd_, ModeFor(target_)) != 0) {
    *reason = std::strerror(errno);
    Abandon();
    return false;
  }
  return true;
}

int WholeFile::Release() {
  released_ = true;
  return fd_;
}

bool WholeFile::Commit(std::string* reason) {
  int err = 0;
  if (!released_ && fd_ >= 0 && ::close(fd_) != 0) err = errno;
  fd_ = -1;
  if (err == 0 && !temp_.empty() && ::rename(temp_.c_str(), target_.c_str()) != 0) err = errno;
  if (err != 0) {
    *reason = std::strerror(err);
    Abandon();
    return false;
  }
  temp_.clear();
  return true;
}

void WholeFile::Abandon() {
  if (!released_ && fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace tolva
