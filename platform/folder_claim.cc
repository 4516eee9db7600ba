/*
 * Decides whether a run may enter a data folder and words the refusal. ClaimFolder and JoinFolder
 * both check for a network share before they touch the lock, so a folder refused for that reason
 * gets no claim and no process line from them.
 */
#include "platform/folder_claim.h"

#include <filesystem>
#include <system_error>

#include "platform/network_share.h"

namespace tolva {
namespace {

// 0, or the refusal of a folder on a network share written to `err`.
int RefuseNetworkShare(const std::string& dir, std::FILE* err) {
  const std::string kind = NetworkShareOf(dir);
  if (kind.empty()) return 0;
  std::fprintf(err, "%s\n", NetworkShareLine(kind, ShownFolder(dir)).c_str());
  std::fflush(err);
  return kExitFolderInUse;
}

}  // namespace

std::string ShownFolder(const std::string& dir) {
  std::error_code ec;
  // Resolves symbolic links too, but fails for a path that does not exist; the fallback then works
  // on the text of the path.
  std::filesystem::path p = std::filesystem::canonical(dir.empty() ? "." : dir, ec);
  if (ec) p = std::filesystem::absolute(dir, ec).lexically_normal();
  // "/data/" is shown as "/data"; the length test keeps the root "/" whole.
  std::string shown = p.string();
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return shown;
}

std::string FolderInUseLine(const FolderLockResult& held, const std::string& folder) {
  // Without a process id the holder's activity is dropped as well, even if one was given.
  const bool known = held.holder_pid > 0;
  const std::string process = known ? std::to_string(held.holder_pid) : "unknown";
  const std::string doing = known && !held.holder_doing.empty() ? held.holder_doing : "running";
  return "TOL-VA is already " + doing + " in this folder (process " + process + "): " + folder;
}

int ClaimFolder(FolderLock& lock, const std::string& dir, std::FILE* err, std::string_view doing) {
  if (int refused = RefuseNetworkShare(dir, err)) return refused;
  FolderLockResult r = lock.Acquire(dir, doing);
  if (r.state != FolderLockResult::State::kHeldElsewhere) return 0;
  std::fprintf(err, "%s\n", FolderInUseLine(r, ShownFolder(dir)).c_str());
  std::fflush(err);
  return kExitFolderInUse;
}

int JoinFolder(FolderLock& lock, const std::string& dir, std::FILE* err) {
  if (int refused = RefuseNetworkShare(dir, err)) return refused;
  lock.SetDoing(dir, "menus and tables");
  return 0;
}

}  // namespace tolva
