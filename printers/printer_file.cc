/*
 * Collects printed bytes in held_ for regular files and passes them straight on for anything else.
 * Write opens the path when needed, sends held bytes before new ones, and records a resume point
 * when its own bytes break off; EndRun flushes and closes. Failed closes the descriptor except
 * after a timeout, so fd_ may be negative in the middle of a run.
 */
#include "printers/printer_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/output_target.h"

namespace tolva {

FilePrinter::FilePrinter(std::string path, int timeout_ms, Mode mode)
    : path_(std::move(path)), timeout_ms_(timeout_ms), replace_(mode == kReplace) {}

FilePrinter::~FilePrinter() {
  std::string ignored;
  if (!held_.empty() && !end_failed_ && (fd_ >= 0 || Open(&ignored))) WriteHeld(&ignored);
  Close();
}

bool FilePrinter::Write(std::string_view bytes, std::string* reason) {
  if (bytes.empty()) return true;
  if (end_failed_) {
    // The caller went on to a new run instead of ending the last one again.
    held_.clear();
    end_failed_ = false;
    Close();
  }
  if (fd_ < 0 && !Open(reason)) return false;
  const size_t skip = resume_.AlreadySent(bytes);
  const std::string_view rest = bytes.substr(skip);
  // With 60000 bytes held, 6000 more would make 66000, past the 65536 limit: the held bytes go out
  // first, then these directly.
  if (regular_ && held_.size() + rest.size() < kHoldBytes) {
    held_.append(rest);
    resume_.Clear();
    return true;
  }
  if (!WriteHeld(reason)) {
    // A resume point that matched stays, since its part has already gone out.
    if (skip == 0) resume_.Clear();
    return false;
  }
  size_t sent = 0;
  const int err = WriteAll(fd_, rest, timeout_ms_, &sent);
  if (err != 0) {
    // sent counts this attempt only, so the part skipped is added.
    resume_.Failed(bytes, skip + sent);
    return Failed(err, reason);
  }
  resume_.Clear();
  return true;
}

bool FilePrinter::EndRun(std::string* reason) {
  resume_.Clear();
  if (!held_.empty() && ((fd_ < 0 && !Open(reason)) || !WriteHeld(reason))) {
    end_failed_ = true;
    return false;
  }
  end_failed_ = false;
  if (fd_ < 0) return true;
  int r = close(fd_);
  fd_ = -1;
  if (r != 0 && errno != EINTR) {
    *reason = PrinterErrorText(errno);
    return false;
  }
  return true;
}

bool FilePrinter::Open(std::string* reason) {
  if (const std::string data = DataFileAt(path_); !data.empty()) {
    *reason = DataFileRefusal(data);
    return false;
  }
  int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (path_.rfind("/dev/", 0) != 0) flags |= O_CREAT;
  if (replace_) flags |= O_TRUNC;
  fd_ = open(path_.c_str(), flags, 0666);
  if (fd_ < 0) {
    *reason = PrinterErrorText(errno);
    return false;
  }
  // Cleared only after a successful open, so a failed one still leaves the emptying to the next,
  // and a reopening keeps what was written.
  replace_ = false;
  struct stat st;
  regular_ = fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  return true;
}

bool FilePrinter::WriteHeld(std::string* reason) {
  if (held_.empty()) return true;
  size_t sent = 0;
  const int err = WriteAll(fd_, held_, timeout_ms_, &sent);
  // Dropping the written part even on failure lets the next attempt start at the first unsent
  // byte.
  held_.erase(0, sent);
  return err == 0 || Failed(err, reason);
}

bool FilePrinter::Failed(int err, std::string* reason) {
  // A device that failed is opened again for the retry; one that is only
  // slow keeps its place.
  if (err != ETIMEDOUT) Close();
  *reason = PrinterErrorText(err);
  return false;
}

void FilePrinter::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace tolva
