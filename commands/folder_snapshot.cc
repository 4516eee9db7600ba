/*
 * Makes a uniquely named folder, backs the current one up into it, and ties its removal to the
 * life of the returned object.
 */
#include "commands/folder_snapshot.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "commands/data_folder.h"
#include "commands/failure.h"
#include "data/folder_backup.h"

namespace tolva {

std::unique_ptr<FolderSnapshot> FolderSnapshot::Take() {
  const char* tmp = std::getenv("TMPDIR");
  std::string root = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                     "/tolva-as-of-XXXXXX";
  if (::mkdtemp(root.data()) == nullptr) {
    Complain() << "cannot make a folder for the copy of the files in " << root << ": "
               << std::strerror(errno) << "\n";
    return nullptr;
  }
  std::unique_ptr<FolderSnapshot> snapshot(new FolderSnapshot);
  // Set before the copy starts, so that a failed backup's early return still removes the folder.
  snapshot->root_ = root;
  BackupOutcome copy = BackupFolder(".", root, "files", nullptr);
  if (!DataFolder::SayUnlessDone(copy.status, copy.what)) return nullptr;
  snapshot->files_ = copy.partial;
  return snapshot;
}

FolderSnapshot::~FolderSnapshot() {
  std::error_code ignored;
  // The error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(root_, ignored);
}

}  // namespace tolva
