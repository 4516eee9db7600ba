// What the fatal error report shows of a failure that is not handed back,
// and the hook that reports it: the record files raise it, the screen
// services show it, so it lives below both.
#pragma once

#include <functional>
#include <string>

namespace tolva {

// What the report shows of the failure.
struct FatalInfo {
  std::string message;   // the failed operation, e.g. "ERROR IN ADD"
  int code = 0;          // our error code
  std::string text;      // its text, e.g. "INVALID DATA FILE"
  int os_code = 0;       // errno or the SQLite result code behind it
  std::string os_text;   // the operating system's (or SQLite's) text
  std::string file;      // the file involved, e.g. "RECVABLE.DAT"
};

// Called for failures that are not handed back. Must not return.
using FatalHook = std::function<void(const FatalInfo&)>;

}  // namespace tolva
