// The real folder claims: open-file-description locks (fcntl F_OFD_SETLK)
// on TOLVA.LCK in the folder.
//
// The file's first byte is the folder's claim: locked for writing by the
// process that holds the folder exclusively, for reading by each save
// under way. The second is its door: a run locks it for writing before it
// waits for the saves under way, and a save passes it (locks it for
// reading for a moment) before it takes the folder, so that a run waiting
// for the folder is not kept out by one save after another. After a header
// of kLineBase bytes come the lines, kLineSize
// bytes each: a process working in the folder locks the first line no live
// process holds and writes itself into it ("pid<TAB>user<TAB>since<TAB>
// X or -<TAB>doing", blank-padded, a line feed last). A line whose lock is
// gone belongs to a process that ended and is free for the next one.
//
// The locks belong to the open file description, so two opens of the file
// conflict even within one process, and they go when its last descriptor
// is closed: at the latest when the process ends. The descriptor is
// close-on-exec, so a printer command started by the program never
// inherits a claim and cannot keep it after the program.
#pragma once

#include <map>
#include <string>

#include "platform/folder_lock.h"

namespace tolva {

inline constexpr int kLineBase = 64;
inline constexpr int kLineSize = 128;
inline constexpr int kMaxLines = 1024;

class FileFolderLock : public FolderLock {
 public:
  FileFolderLock() = default;
  // Lets go of every folder this object holds.
  ~FileFolderLock() override;
  FileFolderLock(const FileFolderLock&) = delete;
  FileFolderLock& operator=(const FileFolderLock&) = delete;

  FolderLockResult Acquire(const std::string& dir, std::string_view doing = "running",
                           int wait_ms = 0) override;
  FolderLockResult AcquireShared(const std::string& dir, int wait_ms = 0) override;
  void Release(const std::string& dir) override;
  void SetDoing(const std::string& dir, std::string_view doing) override;
  std::vector<FolderWorker> Workers(const std::string& dir) override;

 private:
  struct Folder {
    int fd = -1;
    int error = 0;       // why the file could not be opened
    int line = -1;       // the line this process holds, -1 before it has one
    int64_t since = 0;
    std::string doing = "running";
    bool exclusive = false;
    bool shared = false;
  };
  Folder& Open(const std::string& dir);
  // The folder's open, or null (the reason in `r`) when there is none.
  Folder* Usable(const std::string& dir, FolderLockResult* r);
  void WriteLine(Folder& f);
  void NameHolder(const std::string& dir, FolderLockResult* r);
  std::map<std::string, Folder> folders_;  // folder as given
};

}  // namespace tolva
