#include "commands/writing_claim.h"

#include <sys/stat.h>

#include <cstdio>

#include "app/folder_claim.h"
#include "data/folder_connection.h"
#include "platform/folder_lock_file.h"

namespace tolva {

FolderLock& CommandFolderLock() {
  // Lives as long as the process: the claims go with it.
  static FileFolderLock lock;
  return lock;
}

int ClaimFolderForWriting(std::string_view doing) {
  return ClaimFolder(CommandFolderLock(), ".", stderr, doing);
}

void SayCommandDoing(std::string_view doing) {
  // Only where programs have worked before: a command that only reads
  // makes no file of its own.
  struct stat st;
  if (::stat(kFolderLockName, &st) == 0 && FolderConnection::MissingFile(".").empty())
    CommandFolderLock().SetDoing(".", doing);
}

}  // namespace tolva
