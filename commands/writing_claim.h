// The folder lock of a command that writes the data files (import, check
// --repair): taken before anything is opened and held until the process
// ends, so that a console program working in the folder refuses to start
// meanwhile, and the command is refused while one runs.
#pragma once

namespace tolva {

// 0 when the command may write; else the refusal line is on stderr
// ("TOL-VA is already running in this folder (process N): DIR") and the
// result is the exit status to end with (3).
int ClaimFolderForWriting();

}  // namespace tolva
