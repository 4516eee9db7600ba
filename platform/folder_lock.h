// The data folder's claims. Any number of consoles and commands work in one
// folder at once; what must run alone (a posting run, an import, a repair,
// the first start that makes the files) takes the folder exclusively, and a
// save takes it shared for its moment, so that a save waits for such a run
// and such a run for the saves under way. Every claim is a lock the kernel
// lets go when its process ends, however it ends, so a killed program never
// leaves the folder claimed.
//
// Every process that works in the folder also has a line of its own in the
// lock file (its process id, user, start and what it is doing), read by
// `tolva who` and by whoever must say what it waits for.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

// The lock file, beside the data files. The locks are not in its content,
// so it stays behind harmlessly after a run; the lines of processes gone
// are passed over, since no lock holds them.
inline constexpr const char* kFolderLockName = "TOLVA.LCK";

// One process working in the folder, as its line gives it.
struct FolderWorker {
  int pid = 0;
  std::string user;
  int64_t since = 0;       // seconds since the epoch
  bool exclusive = false;  // it holds the folder exclusively
  std::string doing;       // "menu", "posting payments", "import" ...
};

struct FolderLockResult {
  enum class State {
    kHeld,           // this process holds the claim now
    kHeldElsewhere,  // another process holds the folder exclusively
    kUnavailable,    // no lock can be taken here (see `error`)
  };
  State state = State::kUnavailable;
  // kHeldElsewhere: the holder's process id, or 0 when it could not be read.
  int holder_pid = 0;
  // kHeldElsewhere: what the holder is doing, "" when it could not be read.
  std::string holder_doing;
  // kUnavailable: the system's error number. A folder where the lock file
  // can be neither made nor written (a read-only folder) is not one where
  // another program could be writing either.
  int error = 0;
};

class FolderLock {
 public:
  virtual ~FolderLock() = default;
  // Takes the folder `dir` exclusively for this process, doing `doing`.
  // While another holds it exclusively, asks again for at most `wait_ms`
  // (not at all for 0) and is then refused (kHeldElsewhere); while only
  // saves hold it, asks again for a moment until they are done. Held until
  // Release or the process ends. Asking again for a folder already held
  // answers kHeld.
  virtual FolderLockResult Acquire(const std::string& dir, std::string_view doing = "running",
                                   int wait_ms = 0) = 0;
  // A save's claim, shared with the other saves: tries for at most
  // `wait_ms` (once for 0). kHeldElsewhere (naming the holder) while another
  // holds the folder exclusively all that time.
  virtual FolderLockResult AcquireShared(const std::string& dir, int wait_ms = 0) = 0;
  // Lets go of the claim Acquire or AcquireShared took on `dir`.
  virtual void Release(const std::string& dir) = 0;
  // Puts this process's line in the folder (once) and says in it what the
  // process is doing now.
  virtual void SetDoing(const std::string& dir, std::string_view doing) = 0;
  // The processes working in `dir` now, this one included, in the order of
  // their lines.
  virtual std::vector<FolderWorker> Workers(const std::string& dir) = 0;
};

}  // namespace tolva
