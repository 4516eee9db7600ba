#include "platform/folder_claim.h"

#include <filesystem>
#include <system_error>

namespace tolva {
namespace {

// The folder as a person finds it again: absolute, without "." or "..".
std::string ShownFolder(const std::string& dir) {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::canonical(dir.empty() ? "." : dir, ec);
  if (ec) p = std::filesystem::absolute(dir, ec).lexically_normal();
  std::string shown = p.string();
  while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
  return shown;
}

}  // namespace

std::string FolderInUseLine(int holder_pid, const std::string& folder) {
  const std::string process = holder_pid > 0 ? std::to_string(holder_pid) : "unknown";
  return "TOL-VA is already running in this folder (process " + process + "): " + folder;
}

int ClaimFolder(FolderLock& lock, const std::string& dir, std::FILE* err) {
  FolderLockResult r = lock.Acquire(dir);
  if (r.state != FolderLockResult::State::kHeldElsewhere) return 0;
  std::fprintf(err, "%s\n", FolderInUseLine(r.holder_pid, ShownFolder(dir)).c_str());
  std::fflush(err);
  return kExitFolderInUse;
}

}  // namespace tolva
