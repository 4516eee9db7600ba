/*
 * Sends print bytes to a path opened on demand. Write opens a descriptor when none is held, skips
 * what a failed attempt already sent, and keeps the descriptor for later calls. EndRun closes it
 * and forgets the resume point.
 */
#include "platform/printer_file.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace tolva {

FilePrinter::FilePrinter(std::string path, int timeout_ms)
    : path_(std::move(path)), timeout_ms_(timeout_ms) {}

FilePrinter::~FilePrinter() { Close(); }

bool FilePrinter::Write(std::string_view bytes, std::string* reason) {
  if (bytes.empty()) return true;
  if (fd_ < 0) {
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (path_.rfind("/dev/", 0) != 0) flags |= O_CREAT;
    fd_ = open(path_.c_str(), flags, 0666);
    if (fd_ < 0) {
      *reason = PrinterErrorText(errno);
      return false;
    }
  }
  size_t skip = resume_.AlreadySent(bytes);
  size_t sent = 0;
  int err = WriteAll(fd_, bytes.substr(skip), timeout_ms_, &sent);
  if (err != 0) {
    // Counted from the start of bytes, not of this attempt: 300 sent earlier and 200 now record
    // 500.
    resume_.Failed(bytes, skip + sent);
    // A device that failed is opened again for the retry; one that is only
    // slow keeps its place.
    if (err != ETIMEDOUT) Close();
    *reason = PrinterErrorText(err);
    return false;
  }
  resume_.Clear();
  return true;
}

bool FilePrinter::EndRun(std::string* reason) {
  resume_.Clear();
  if (fd_ < 0) return true;
  int r = close(fd_);
  fd_ = -1;
  // Linux has released the descriptor even when close reports EINTR, so that is not a failure.
  if (r != 0 && errno != EINTR) {
    *reason = PrinterErrorText(errno);
    return false;
  }
  return true;
}

void FilePrinter::Close() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace tolva
