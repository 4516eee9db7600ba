// What undo-posting checks before it writes, on real posting runs: a step
// of the history that another tool spoiled is named and nothing is
// written; the data files restored from a copy made before the run (the
// history not) are named record by record rather than the paid charges and
// the payments put back a second time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "commands/command_test_util.h"
#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva::testing {
namespace {

// The run of PostedFolder: steps 1 and 2 pay C0001's items 1 and 2 off,
// step 3 leaves credit 4, step 4 reduces C0002's item 3.
struct Damage {
  const char* sql;          // on POSTINGS.DAT
  std::vector<std::string> lines;  // the refusal's lines between the first and the last
};

TEST(UndoPostingChecks, ASpoiledStepOfTheHistoryIsNamedAndNothingIsWritten) {
  const std::string head = "tolva: cannot undo run 1: its history in POSTINGS.DAT cannot be used "
                           "as it stands:";
  const Damage cases[] = {
      {"UPDATE APPLIED SET PMTAMT = NULL WHERE SEQ = 2", {"  step 2: PMTAMT has no value"}},
      {"UPDATE APPLIED SET ITEMRECNO = 0 WHERE SEQ = 1",
       {"  step 1: ITEMRECNO 0 is no record number"}},
      {"UPDATE APPLIED SET ITEMRECNO = 4294967297 WHERE SEQ = 4",
       {"  step 4: ITEMRECNO 4294967297 is beyond the field"}},
      {"UPDATE APPLIED SET ITEMAMOUNT = 1e308 WHERE SEQ = 1",
       {"  step 1: ITEMAMOUNT 1e+308 is beyond what the field holds (9,999,999.99 either way)"}},
      {"UPDATE APPLIED SET CRAMOUNT = 0.001 WHERE SEQ = 3", {"  step 3: CRAMOUNT is zero"}},
      {"UPDATE APPLIED SET PAYDATE = 200000 WHERE SEQ = 4",
       {"  step 4: PAYDATE 200000 is not a date"}},
      {"UPDATE APPLIED SET LEFT = 0 WHERE SEQ = 4",
       {"  step 4: LEFT 0 is no amount an item holds"}},
      {"UPDATE APPLIED SET ACTION = CAST('PAID   ' AS BLOB) WHERE SEQ = 2",
       {"  step 2: ACTION \"PAID   \" is none of DELETED, REDUCED and CREDIT"}},
      {"UPDATE APPLIED SET PMTACCT = CAST('SMITH' AS BLOB) WHERE SEQ = 1",
       {"  step 1: PMTACCT is 5 bytes long, not 25"}},
      {"DELETE FROM APPLIED WHERE SEQ = 2",
       {"  the run's record counts 3 items and 1 credits, its steps 2 and 1"}},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.sql);
    PostedFolder folder;
    RunSql(folder.dir.path(), "POSTINGS.DAT", c.sql);
    const std::vector<std::string> before = folder.Files();
    for (const char* dry : {"--dry-run", ""}) {
      std::vector<std::string> args = {"undo-posting"};
      if (*dry) args.push_back(dry);
      const CommandResult r = RunTolva(args, folder.dir.path());
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      std::string err = head + "\n";
      for (const std::string& line : c.lines) err += line + "\n";
      EXPECT_EQ(r.err, err + "tolva: nothing was changed\n");
      EXPECT_EQ(folder.Files(), before);
    }
  }
}

// A step of NULLs (RUN and SEQ alone) is refused naming each field, where
// it once made a blank 0.00 payment and a blank 0.00 item.
TEST(UndoPostingChecks, AStepWithoutValuesIsRefusedFieldByField) {
  PostedFolder folder;
  RunSql(folder.dir.path(), "POSTINGS.DAT", "INSERT INTO APPLIED (RUN, SEQ) VALUES (1, 5)");
  const std::vector<std::string> before = folder.Files();
  const CommandResult r = RunTolva({"undo-posting"}, folder.dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  for (const char* line : {"  step 5: PAYRECNO has no value\n", "  step 5: PMTAMT has no value\n",
                           "  step 5: ACTION has no value\n", "  step 5: CRCUSNO has no value\n"})
    EXPECT_NE(r.err.find(line), std::string::npos) << line << r.err;
  EXPECT_EQ(r.err.find("step 4"), std::string::npos) << r.err;
  EXPECT_EQ(folder.Files(), before);
}

// The copy taken with `tolva backup` before the run, put back over the
// five files after it; the history still holds the run.
TEST(UndoPostingChecks, FilesRestoredFromBeforeTheRunAreNotDoubled) {
  const ScratchDir dir, copy;
  {
    FilesContext f(dir.path());
    AddItems(f.ctx, {Item("C0001", kTestToday, 89.95, "INV-1"),
                     Item("C0001", kTestToday + 1, 33.33, "INV-2"),
                     Item("C0002", kTestToday, 143.32, "INV-3")});
    AddPayments(f.ctx, {Payment("C0001", kTestToday + 10, 143.32, "CHECK 12"),
                        Payment("C0002", kTestToday + 20, 100.07, "CASH")});
  }
  const CommandResult backup = RunTolva({"backup", copy.path().string()}, dir.path());
  ASSERT_EQ(backup.status, 0) << backup.err;
  // The one folder the backup made, named for its time.
  const std::string saved = std::filesystem::directory_iterator(copy.path())->path().string();
  {
    FilesContext f(dir.path());
    APLYPMT(f.ctx);
  }
  for (const char* name :
       {"RECVABLE.DAT", "DESCRPTS.DAT", "CUSTMERS.DAT", "PAYMNTS.DAT", "CONAME.DAT"})
    std::filesystem::copy_file(saved + "/" + name, dir.Path(name),
                               std::filesystem::copy_options::overwrite_existing);
  std::vector<std::string> before;
  for (const char* name : {"RECVABLE.DAT", "PAYMNTS.DAT", "POSTINGS.DAT"})
    before.push_back(ReadWholeFile(dir.Path(name)));

  const CommandResult r = RunTolva({"undo-posting"}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "tolva: cannot undo run 1: records it left have been changed or deleted since:\n"
            "  RECVABLE.DAT record 3: AMOUNT is \"143.32\", the run left \"43.25\"\n"
            "  RECVABLE.DAT record 4: deleted since the run, which left it as C0001 1990-01-11 "
            "CHECK 12 -20.04\n"
            "tolva: cannot undo run 1: records it would put back are on file already (were the "
            "data files restored from a copy made before the run?):\n"
            "  RECVABLE.DAT record 1, C0001 1990-01-01 INV-1 SALE 89.95: on file as record 1\n"
            "  RECVABLE.DAT record 2, C0001 1990-01-02 INV-2 SALE 33.33: on file as record 2\n"
            "  PAYMNTS.DAT record 1, C0001 1990-01-11 CHECK 12 143.32: on file as record 1\n"
            "  PAYMNTS.DAT record 2, C0002 1990-01-21 CASH 100.07: on file as record 2\n"
            "tolva: nothing was changed\n");
  std::vector<std::string> after;
  for (const char* name : {"RECVABLE.DAT", "PAYMNTS.DAT", "POSTINGS.DAT"})
    after.push_back(ReadWholeFile(dir.Path(name)));
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace tolva::testing
