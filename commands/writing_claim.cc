#include "commands/writing_claim.h"

#include <unistd.h>

#include <cstdio>

#include "platform/folder_claim.h"
#include "commands/command.h"
#include "commands/data_folder.h"
#include "data/file_layout.h"
#include "platform/folder_lock_file.h"

namespace tolva {

int ClaimFolderForWriting(EmptyFolder empty) {
  // A folder with none of the files is no data folder: refused before the
  // lock file is made, so that nothing is left behind in it.
  bool any = empty == EmptyFolder::kMayFill;
  for (FileId id : kAllFiles) any = any || ::access(LayoutOf(id).file_name, F_OK) == 0;
  if (!any) {
    DataFolder::SayNotADataFolder(LayoutOf(FileId::REC).file_name);
    return kExitFailed;
  }
  // Lives as long as the process: the lock goes with it.
  static FileFolderLock lock;
  return ClaimFolder(lock, ".", stderr);
}

}  // namespace tolva
