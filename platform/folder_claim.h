// The door of every run that writes the data files (the program itself, and
// commands that import, repair or undo): one such run per folder at a time.
// Claimed before anything else is touched, the terminal included, so a
// refused copy leaves the files and the screen as they were.
#pragma once

#include <cstdio>
#include <string>

#include "platform/folder_lock.h"

namespace tolva {

// The exit status of a run refused because another holds the folder
// (beside 0 after quitting and 255 after a fatal error).
inline constexpr int kExitFolderInUse = 3;

// The refusal, one line without its line feed: "TOL-VA is already running
// in this folder (process 12345): /the/folder". A holder whose id could not
// be read shows as "(process unknown)".
std::string FolderInUseLine(int holder_pid, const std::string& folder);

// Takes the lock of the folder `dir` through `lock` for the rest of the
// process. Returns 0 when the run may go on: the lock is held, or no lock
// can be taken in this folder at all (a read-only folder), where the run
// meets the files' own errors as before. When another process holds the
// folder, writes the refusal line to `err` and returns kExitFolderInUse for
// the caller to exit with.
int ClaimFolder(FolderLock& lock, const std::string& dir, std::FILE* err);

}  // namespace tolva
