// How work on a whole data folder (opening it, a check, a backup) ended.
#pragma once

namespace tolva {

// Done; refused for a file the folder lacks (nothing created, the file's
// name beside it); or failed, for the reason given beside it.
enum class FolderStatus { kOk, kMissing, kFailed };

}  // namespace tolva
