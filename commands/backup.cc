// tolva backup DIR: the data files copied at one instant into a new folder
// under DIR named by the date and time, then checked as `tolva check`
// checks (data/folder_backup.h). Reads only, so it runs beside a console
// program working in the folder. From a database, the copy is a folder of
// files as copy-from writes it, read in one snapshot of the server's
// (DataStore::Copy) while the operators go on working.
#include <CLI/CLI.hpp>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "commands/check_report.h"
#include "commands/command.h"
#include "commands/database_choice.h"
#include "commands/data_folder.h"
#include "commands/failure.h"
#include "commands/folder_argument.h"
#include "commands/progress.h"
#include "data/folder_backup.h"
#include "platform/output_target.h"

namespace tolva {
namespace {

// YYYY-MM-DD-HHMMSS, local time: sorts by when, and reads as such.
std::string NameForNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d-%H%M%S", &local);
  return text;
}

// The database's tables into the new folder `o->partial`; false when
// they could not be (said on stderr, the folder removed).
bool CopyDatabase(const BackupOutcome& o) {
  std::string differs;
  {
    std::unique_ptr<DataFolder> from = DataFolder::Open(nullptr);
    std::unique_ptr<DataFolder> to = from ? DataFolder::MakeEmpty(o.partial, "") : nullptr;
    if (to) {
      int64_t rows = 0;
      differs = DataStore::Copy(from->ctx().files, to->ctx().files, &rows);
      if (!differs.empty()) Complain() << "backup: the copy does not hold what was read: " << differs << "\n";
    }
    if (to && differs.empty()) return true;
  }
  std::error_code ignored;
  std::filesystem::remove_all(o.partial, ignored);
  return false;
}

int RunBackup(const std::string& into) {
  // The copy's folder is made inside `into`, which must be a folder and
  // none of the data files.
  if (const std::string data = DataFileAt(into); !data.empty()) {
    Complain() << "cannot back up into " << into << ": " << DataFileRefusal(data)
               << "; nothing written\n";
    return kExitFailed;
  }
  std::error_code ignored;
  if (!std::filesystem::is_directory(into, ignored)) {
    Complain() << (std::filesystem::exists(into, ignored) ? "not a folder: " : "no such folder: ")
               << into << "\n";
    return kExitFailed;
  }
  BackupOutcome o;
  if (!ChosenDatabase().empty()) {
    if (!DatabaseReachable()) return kExitFailed;
    o = NewBackupFolder(into, NameForNow());
    if (o.status == FolderStatus::kOk && !CopyDatabase(o)) return kExitFailed;
  } else {
    Progress progress("backup", "pages");
    o = BackupFolder(".", into, NameForNow(),
                     [&](int64_t done, int64_t total) { progress.Update(done, total); });
  }
  if (!DataFolder::SayUnlessDone(o.status, o.what)) return kExitFailed;
  // Checked under its unfinished name, so that a copy under the finished
  // one has been checked (what the check found is told after its name).
  std::ostringstream report;
  const int status = CheckAndReport(o.partial, false, "check of the copy", report);
  if (const std::string error = FinishBackup(o); !error.empty()) return Fail(error);
  std::cout << "backup: " << o.folder << "\n" << report.str();
  return status;
}

}  // namespace

CommandRun DeclareBackup(CLI::App& command) {
  auto into = std::make_shared<std::string>();
  command.add_option("dir", *into, "the folder to make the copy's folder in")
      ->required()
      ->type_name("DIR")
      ->transform(FolderFromStart());
  return [into] { return RunBackup(*into); };
}

}  // namespace tolva
