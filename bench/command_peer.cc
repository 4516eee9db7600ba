/*
 * Times whole commands run through Spawn, handing back its ChildRun with extra figures in
 * `values`. BackupFolder and CopyFilesAndSync need a target folder of their own, since Empty
 * deletes whatever it holds before and after the run. Both run a second command, and `ok` stays
 * true only when both succeed.
 */
#include "bench/command_peer.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace tolva::bench {
namespace {

namespace fs = std::filesystem;

void Empty(const std::string& under) {
  std::error_code ec;
  fs::remove_all(under, ec);
  fs::create_directories(under, ec);
}

}  // namespace

std::vector<std::string> DataFiles(const std::string& dir) {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".DAT") files.push_back(e.path().string());
  // A directory iterator promises no order; the sort gives the same list on each run.
  std::sort(files.begin(), files.end());
  return files;
}

ChildRun ImportCharges(const std::string& tolva, const std::string& dir, const std::string& csv) {
  return Spawn({tolva, "-C", dir, "import", "receivables", csv}, false);
}

ChildRun CheckFolder(const std::string& tolva, const std::string& dir) {
  return Spawn({tolva, "-C", dir, "check"}, false);
}

ChildRun BackupFolder(const std::string& tolva, const std::string& dir, const std::string& under) {
  Empty(under);
  ChildRun run = Spawn({tolva, "-C", dir, "backup", under}, false);
  // The one folder the backup made: its check alone, as the backup ran it.
  for (const auto& e : fs::directory_iterator(under)) {
    const ChildRun check = CheckFolder(tolva, e.path().string());
    // -1 marks a failed check; run.seconds stays the time of the backup command alone.
    run.values["check_seconds"] = check.ok ? check.seconds : -1;
    run.ok = run.ok && check.ok;
  }
  Empty(under);
  return run;
}

ChildRun CopyFilesAndSync(const std::string& dir, const std::string& under) {
  Empty(under);
  const std::vector<std::string> files = DataFiles(dir);
  // "--" ends the options, so a path that starts with a dash is still taken as a file.
  std::vector<std::string> cp = {"cp", "--"}, sync = {"sync", "--"};
  cp.insert(cp.end(), files.begin(), files.end());
  cp.push_back(under);
  for (const std::string& f : files) sync.push_back(under + "/" + fs::path(f).filename().string());
  ChildRun run = Spawn(cp, false);
  const ChildRun synced = Spawn(sync, false);
  run.ok = run.ok && synced.ok;
  run.seconds += synced.seconds;
  run.values["files"] = static_cast<double>(files.size());
  Empty(under);
  return run;
}

}  // namespace tolva::bench
