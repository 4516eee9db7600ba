#include "commands/writing_claim.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "commands/command.h"
#include "commands/data_folder.h"
#include "commands/database_choice.h"
#include "data/file_layout.h"
#include "data/folder_connection.h"
#include "data/pg_folder_lock.h"
#include "platform/folder_claim.h"
#include "platform/folder_lock_file.h"

namespace tolva {

FolderLock& CommandFolderLock() {
  // Lives as long as the process: the claims go with it. On a database,
  // the server's advisory locks instead of the folder's lock file.
  if (!ChosenDatabase().empty()) {
    static DatabaseFolderLock on_server(ChosenDatabase());
    return on_server;
  }
  static FileFolderLock lock;
  return lock;
}

int ClaimFolderForWriting(std::string_view doing, EmptyFolder empty) {
  // A folder with none of the files is no data folder: refused before the
  // lock file is made, so that nothing is left behind in it.
  bool any = empty == EmptyFolder::kMayFill || !ChosenDatabase().empty();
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
  if (!ChosenDatabase().empty() ||
      (::stat(kFolderLockName, &st) == 0 && FolderConnection::MissingFile(".").empty()))
    CommandFolderLock().SetDoing(".", doing);
}

}  // namespace tolva
