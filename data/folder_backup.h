// A copy of a data folder's files (the five, and the posting history where
// the folder has one) taken at one instant, safe while the program writes
// in the folder: SQLite's online backup of each file,
// all inside one read transaction across them (data/folder_connection.h),
// so a unit the program commits over several files is in the copy whole
// or not at all.
//
// The copy is written into `NAME.partial`, checked there, and renamed to
// NAME only then: a folder under the finished name is complete, on disk and
// checked. A copy that fails is removed, and one cut off by a kill stays as
// `NAME.partial`, never under the finished name.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/folder_status.h"

namespace tolva {

struct BackupOutcome {
  FolderStatus status = FolderStatus::kOk;
  std::string what;     // the missing file, or why the copy failed
  std::string partial;  // the copy while it is not finished: `into`/NAME.partial
  std::string folder;   // the name it gets when finished: `into`/NAME
};

// Copies the files of `dir` into a new folder `into`/`name`.partial
// (`name`-2, -3 ... when that or its finished name is taken), every file
// on disk. `progress` is told the pages copied.
BackupOutcome BackupFolder(const std::string& dir, const std::string& into,
                           const std::string& name,
                           const std::function<void(int64_t done, int64_t total)>& progress);

// Makes the new, empty folder `into`/`name`.partial (`name`-2, -3 ...
// when that or its finished name is taken) for a copy made otherwise (a
// database's, written as a folder of files).
BackupOutcome NewBackupFolder(const std::string& into, const std::string& name);

// Gives the copy its finished name, on disk; "" or why not, the copy then
// removed.
std::string FinishBackup(const BackupOutcome& copy);

}  // namespace tolva
