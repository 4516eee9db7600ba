// The folder lock of a command that writes the data files (import, check
// --repair): taken before anything is opened and held until the process
// ends, so that a console program working in the folder refuses to start
// meanwhile, and the command is refused while one runs.
#pragma once

namespace tolva {

// 0 when the command may write; else the refusal line is on stderr
// ("TOL-VA is already running in this folder (process N): DIR") and the
// result is the exit status to end with (3).
//
// A command that only changes files already there (check --repair,
// undo-posting) says kRefuse: a folder holding none of the data files is
// then refused as no data folder (1) and left as it was, no lock file made
// in it. Import may fill an empty folder and takes the lock there too.
enum class EmptyFolder { kMayFill, kRefuse };
int ClaimFolderForWriting(EmptyFolder empty = EmptyFolder::kMayFill);

}  // namespace tolva
