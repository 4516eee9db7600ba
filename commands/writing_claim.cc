#include "commands/writing_claim.h"

#include <cstdio>

#include "platform/folder_claim.h"
#include "platform/folder_lock_file.h"

namespace tolva {

int ClaimFolderForWriting() {
  // Lives as long as the process: the lock goes with it.
  static FileFolderLock lock;
  return ClaimFolder(lock, ".", stderr);
}

}  // namespace tolva
