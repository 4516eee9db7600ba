// The door of every run in a data folder. Consoles and commands share the
// folder; what must run alone (a posting run, an import, a repair, an
// undone posting) claims it exclusively through ClaimFolder and is refused
// while another such run holds it. Claimed before anything else is
// touched, the terminal included, so a refused run leaves the files and the
// screen as they were. A folder on a network share is refused at the door
// too: the locks that keep the programs apart do not hold there.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/folder_lock.h"

namespace tolva {

// The exit status of a run refused at the door (beside 0 after quitting
// and 255 after a fatal error).
inline constexpr int kExitFolderInUse = 3;

// The refusal, one line without its line feed: "TOL-VA is already posting
// payments in this folder (process 12345): /the/folder". A holder whose
// line could not be read shows as "running ... (process unknown)".
std::string FolderInUseLine(const FolderLockResult& held, const std::string& folder);

// The folder as a person finds it again: absolute, without "." or "..".
std::string ShownFolder(const std::string& dir);

// Takes the folder `dir` exclusively through `lock` for the rest of the
// process (or until the lock lets it go), doing `doing`. Returns 0 when the
// run may go on: the claim is held, or no claim can be taken in this folder
// at all (a read-only folder), where the run meets the files' own errors as
// before. When another process holds the folder, or the folder is on a
// network share, writes the refusal line to `err` and returns
// kExitFolderInUse for the caller to exit with.
int ClaimFolder(FolderLock& lock, const std::string& dir, std::FILE* err,
                std::string_view doing = "running");

// The door of a console: the network share refused as above; else the
// process's line is put in the folder ("menus and tables") and 0 returned.
int JoinFolder(FolderLock& lock, const std::string& dir, std::FILE* err);

}  // namespace tolva
