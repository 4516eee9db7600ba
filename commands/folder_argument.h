// A folder named on the command line (backup's DIR, copy-from's DIR), made
// whole while the command line is read: taken from where the command was
// started, not from -C's folder, as -o is.
#pragma once

#include <CLI/CLI.hpp>

namespace tolva {

// The transform of such an argument: absolute, without "." or "..", no
// slash at its end; an empty name is refused.
CLI::Validator FolderFromStart();

}  // namespace tolva
