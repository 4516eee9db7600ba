// tolva copy-to URI and tolva copy-from URI DIR: a data folder's files into
// an empty PostgreSQL database, and a database's tables into a new folder,
// exactly: every record with its record number, the posting history and
// the journal with them (DataStore::Copy), read back and compared after;
// the new folder is also checked as `tolva check` checks it. Each holds
// what it copies from alone meanwhile, as an import would.
#include <CLI/CLI.hpp>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "commands/check_report.h"
#include "commands/command.h"
#include "commands/data_folder.h"
#include "commands/database_choice.h"
#include "commands/failure.h"
#include "commands/folder_argument.h"
#include "commands/writing_claim.h"

namespace tolva {
namespace {

int Copied(DataFolder& from, DataFolder& to, const char* what) {
  int64_t rows = 0;
  const std::string differs = DataStore::Copy(from.ctx().files, to.ctx().files, &rows);
  if (!differs.empty()) {
    Complain() << what << ": the copy does not hold what was copied: " << differs << "\n";
    return kExitFailed;
  }
  std::cout << what << ": " << rows << (rows == 1 ? " row" : " rows")
            << " copied, every one read back the same\n";
  return kExitOk;
}

int RunCopyTo(const std::string& uri) {
  if (!ChosenDatabase().empty()) {
    Complain() << "copy-to copies the data folder's files: leave --database out\n";
    return kExitUsage;
  }
  if (int refused = ClaimFolderForWriting("copying to a database", EmptyFolder::kRefuse))
    return refused;
  std::unique_ptr<DataFolder> from = DataFolder::Open(nullptr);
  if (!from) return kExitFailed;
  std::unique_ptr<DataFolder> to = DataFolder::MakeEmpty(".", uri);
  if (!to) return kExitFailed;
  return Copied(*from, *to, "copy-to");
}

int RunCopyFrom(const std::string& uri, const std::string& dir) {
  if (!ChosenDatabase().empty()) {
    Complain() << "copy-from names its database itself: leave --database out\n";
    return kExitUsage;
  }
  std::error_code error;
  if (std::filesystem::exists(dir, error) || !std::filesystem::create_directory(dir, error)) {
    Complain() << "cannot make the folder " << dir << ": "
               << (error ? error.message() : "it is there already") << "\n";
    return kExitFailed;
  }
  // The database's claim, from here on: the saves wait for the copy.
  ChooseDatabase(uri);
  if (!DatabaseReachable()) return kExitFailed;
  if (int refused = ClaimFolderForWriting("copying to a folder")) return refused;
  std::unique_ptr<DataFolder> from = DataFolder::Open(nullptr);
  if (!from) return kExitFailed;
  std::unique_ptr<DataFolder> to = DataFolder::MakeEmpty(dir, "");
  if (!to) return kExitFailed;
  if (int status = Copied(*from, *to, "copy-from")) return status;
  to.reset();
  return CheckAndReport(dir, false, "copy-from", std::cout);
}

}  // namespace

CommandRun DeclareCopyTo(CLI::App& command) {
  auto uri = std::make_shared<std::string>();
  command.add_option("uri", *uri, "the empty database: a libpq connection string or URI")
      ->required()
      ->type_name("URI");
  return [uri] { return RunCopyTo(*uri); };
}

CommandRun DeclareCopyFrom(CLI::App& command) {
  auto uri = std::make_shared<std::string>();
  auto dir = std::make_shared<std::string>();
  command.add_option("uri", *uri, "the database: a libpq connection string or URI")
      ->required()
      ->type_name("URI");
  command.add_option("dir", *dir, "the new folder to copy into")
      ->required()
      ->type_name("DIR")
      ->transform(FolderFromStart());
  return [uri, dir] { return RunCopyFrom(*uri, *dir); };
}

}  // namespace tolva
