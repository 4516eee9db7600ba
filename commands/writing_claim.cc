#include "commands/writing_claim.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "commands/command.h"
#include "commands/data_folder.h"
#include "data/file_layout.h"
#include "data/folder_connection.h"
#include "platform/folder_claim.h"
#include "platform/folder_lock_file.h"

namespace tolva {

FolderLock& CommandFolderLock() {
  // Lives as long as the process: the claims go with it.
  static FileFolderLock lock;
  return lock;
}

int ClaimFolderForWriting(std::string_view doing, EmptyFolder empty) {
  // A folder with none of the files is no data folder: refused before the
  // lock file is made, so that nothing is left behind in it.
  bool any = empty == EmptyFolder::kMayFill;
  for (FileId id : kAllFiles) any = any || ::access(LayoutOf(id).file_name, F_OK) == 0;
  if (!any) {
    DataFolder::SayNotADataFolder(LayoutOf(FileId::REC).file_name);
    return kExitFailed;
  }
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
