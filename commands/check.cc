// tolva check [--repair]: the soundness of the data files (data/folder_check.h),
// one line per problem and a summary line on standard output; exit 1 when
// an error remains.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>

#include "commands/check_report.h"
#include "commands/command.h"
#include "commands/data_folder.h"
#include "commands/failure.h"
#include "commands/database_choice.h"
#include "commands/writing_claim.h"
#include "data/folder_connection.h"

namespace tolva {
namespace {

int RunCheck(bool repair) {
  if (!ChosenDatabase().empty()) {
    if (repair) {
      Complain() << "check --repair mends a data folder's files, not a database's tables\n";
      return kExitFailed;
    }
    std::unique_ptr<DataFolder> db = DataFolder::Open(nullptr);
    if (!db) return kExitFailed;
    return CheckDatabaseAndReport(db->ctx().files, "check", std::cout);
  }
  // The lock file is made only in a data folder: one without the files is
  // refused by the check with nothing created.
  if (repair && FolderConnection::MissingFile(".").empty())
    if (int refused = ClaimFolderForWriting("repairing the files", EmptyFolder::kRefuse)) return refused;
  return CheckAndReport(".", repair, "check", std::cout);
}

}  // namespace

CommandRun DeclareCheck(CLI::App& command) {
  auto repair = std::make_shared<bool>(false);
  command.add_flag("--repair", *repair,
                   "mend what can be mended without guessing (pad short strings, recount, "
                   "rebuild indexes), all or nothing");
  return [repair] { return RunCheck(*repair); };
}

}  // namespace tolva
