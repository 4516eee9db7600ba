// The real folder lock: an exclusive flock() on TOLVA.LCK in the folder.
//
// flock() belongs to the open file description, so two opens of the same
// file conflict even within one process, and the lock goes when the last
// descriptor of that open is closed: at the latest when the process ends.
// The descriptor is close-on-exec, so a printer command started by the
// program never inherits the lock and cannot keep it after the program.
//
// After taking the lock the holder writes its process id into the file. A
// copy refused in the same instant may read the file before that write (or
// see the id a killed holder left): it reads again for a short while until
// the file names a live process.
#pragma once

#include <map>
#include <string>

#include "platform/folder_lock.h"

namespace tolva {

class FileFolderLock : public FolderLock {
 public:
  FileFolderLock() = default;
  // Lets go of every folder this object holds.
  ~FileFolderLock() override;
  FileFolderLock(const FileFolderLock&) = delete;
  FileFolderLock& operator=(const FileFolderLock&) = delete;

  FolderLockResult Acquire(const std::string& dir) override;

 private:
  std::map<std::string, int> held_;  // folder as given -> descriptor
};

}  // namespace tolva
