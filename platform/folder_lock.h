// The data folder's lock: one copy of the program (or of a command that
// writes the files) per folder at a time. Whoever takes it holds it until
// the process ends; the kernel lets it go then, however the process ends,
// so a killed program never leaves the folder locked.
#pragma once

#include <string>

namespace tolva {

// The lock file, beside the data files. Its content is the holder's process
// id and a line feed; the lock itself is not in the content, so the file
// stays behind harmlessly after a run.
inline constexpr const char* kFolderLockName = "TOLVA.LCK";

struct FolderLockResult {
  enum class State {
    kHeld,           // this process holds the folder now
    kHeldElsewhere,  // another process holds it: leave the files alone
    kUnavailable,    // no lock can be taken here (see `error`)
  };
  State state = State::kUnavailable;
  // kHeldElsewhere: the holder's process id, or 0 when it could not be read.
  int holder_pid = 0;
  // kUnavailable: the system's error number. A folder where the lock file
  // can be neither made nor opened (a read-only folder) is not one where
  // another copy could be writing either.
  int error = 0;
};

class FolderLock {
 public:
  virtual ~FolderLock() = default;
  // Tries once, without waiting, to take the lock of the folder `dir` for
  // this process. Held until the process ends (or this object goes). Asking
  // again for a folder already held answers kHeld.
  virtual FolderLockResult Acquire(const std::string& dir) = 0;
};

}  // namespace tolva
