// The folder's claims of a command. A command that writes the data files
// (import, check --repair, undo-posting, a printout as of a date) claims the
// folder exclusively before anything is opened and holds it until the
// process ends: the consoles' saves wait meanwhile, and the command is
// refused while another such run (a posting run, an import) holds it.
// Every command working in a data folder has its line there, which `tolva
// who` lists.
#pragma once

#include <string_view>

#include "platform/folder_lock.h"

namespace tolva {

// The claims of this process: one open of the lock file for all of them.
FolderLock& CommandFolderLock();

// Whether a folder holding none of the data files may be claimed. A
// command that only changes files already there (check --repair,
// undo-posting) says kRefuse: such a folder is then refused as no data
// folder (exit 1) and left as it was, no lock file made in it. Import may
// fill an empty folder and claims it too.
enum class EmptyFolder { kMayFill, kRefuse };

// 0 when the command may write; else the refusal line is on stderr
// ("TOL-VA is already posting payments in this folder (process N): DIR")
// and the result is the exit status to end with (3, or 1 for a folder
// refused as above). `doing` is what the command's line says meanwhile
// ("importing").
int ClaimFolderForWriting(std::string_view doing, EmptyFolder empty = EmptyFolder::kMayFill);

// Puts the command's line in the current folder when it is a data folder
// where programs have worked (a folder without the lock file gets none).
void SayCommandDoing(std::string_view doing);

}  // namespace tolva
