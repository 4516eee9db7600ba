// The undo-posting command as a person runs it: what it says for each
// record, the refusals naming the records the run left that changed since
// or the run that is last, the dry run that writes nothing, the lock of a
// running console, and the folders with nothing to undo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "commands/command_test_util.h"
#include "platform/folder_lock_file.h"
#include "screen/picture.h"
#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva::testing {
namespace {

const std::string kActions =
    "put back RECVABLE.DAT record 1: C0001 1990-01-01 INV-1 SALE 89.95\n"
    "put back RECVABLE.DAT record 2: C0001 1990-01-02 INV-2 SALE 33.33\n"
    "set back RECVABLE.DAT record 3 from 43.25: C0002 1990-01-01 INV-3 SALE 143.32\n"
    "removed RECVABLE.DAT record 4, the credit the run added: C0001 1990-01-11 CHECK 12 -20.04\n"
    "put back PAYMNTS.DAT record 1: C0001 1990-01-11 CHECK 12 143.32\n"
    "put back PAYMNTS.DAT record 2: C0002 1990-01-21 CASH 100.07\n";

TEST(UndoPostingCommand, TakesTheRunBackRecordByRecordAndThenHasNothingToUndo) {
  PostedFolder folder;
  const CommandResult r = RunTolva({"undo-posting"}, folder.dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kActions +
                       "run 1 undone: 2 payments and 2 items put back, 1 item set back, "
                       "1 credit removed\n");
  EXPECT_EQ(r.err, "");
  {
    FilesContext f(folder.dir.path());
    EXPECT_EQ(ReadItems(f.ctx),
              (std::vector<RecRecord>{Item("C0001", kTestToday, 89.95, "INV-1"),
                                      Item("C0001", kTestToday + 1, 33.33, "INV-2"),
                                      Item("C0002", kTestToday, 143.32, "INV-3")}));
    EXPECT_EQ(ReadPayments(f.ctx).size(), 2u);
  }
  const CommandResult again = RunTolva({"undo-posting"}, folder.dir.path());
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err,
            "tolva: nothing to undo: no posting run in the history that is not undone\n");
}

TEST(UndoPostingCommand, ADryRunSaysTheSameAndWritesNothing) {
  PostedFolder folder;
  const std::vector<std::string> files = folder.Files();
  const CommandResult r = RunTolva({"undo-posting", "--dry-run", "--run", "1"}, folder.dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string expected =
      "would put back RECVABLE.DAT record 1: C0001 1990-01-01 INV-1 SALE 89.95\n"
      "would put back RECVABLE.DAT record 2: C0001 1990-01-02 INV-2 SALE 33.33\n"
      "would set back RECVABLE.DAT record 3 from 43.25: C0002 1990-01-01 INV-3 SALE 143.32\n"
      "would remove RECVABLE.DAT record 4, the credit the run added: C0001 1990-01-11 CHECK 12 "
      "-20.04\n"
      "would put back PAYMNTS.DAT record 1: C0001 1990-01-11 CHECK 12 143.32\n"
      "would put back PAYMNTS.DAT record 2: C0002 1990-01-21 CASH 100.07\n";
  EXPECT_EQ(r.out, expected +
                       "dry run: run 1 would be undone: 2 payments and 2 items put back, 1 item "
                       "set back, 1 credit removed; nothing was written\n");
  EXPECT_EQ(folder.Files(), files);
}

// What a refusal names, for each change made after the run; the files are
// left as they were.
TEST(UndoPostingCommand, RefusesNamingTheRecordsTheRunLeftThatChanged) {
  struct Case {
    const char* name;
    void (*change)(Context& ctx);
    std::string err;
  } cases[] = {
      {"the reduced charge edited",
       [](Context& ctx) {
         ctx.files.REC().Get(3);
         ctx.REC.AMOUNT = 40.01;
         ctx.REC.REF = "INV-3B";
         ctx.files.REC().Put();
       },
       "  RECVABLE.DAT record 3: REF is \"INV-3B\", the run left \"INV-3\"; AMOUNT is \"40.01\", "
       "the run left \"43.25\"\n"},
      {"the added credit deleted",
       [](Context& ctx) {
         ctx.files.REC().Get(4);
         ctx.files.REC().Delete();
       },
       "  RECVABLE.DAT record 4: deleted since the run, which left it as C0001 1990-01-11 "
       "CHECK 12 -20.04\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PostedFolder folder;
    {
      FilesContext f(folder.dir.path());
      c.change(f.ctx);
    }
    const std::vector<std::string> files = folder.Files();
    const CommandResult r = RunTolva({"undo-posting"}, folder.dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "tolva: cannot undo run 1: records it left have been changed or deleted since:\n" +
                  c.err + "tolva: nothing was changed\n");
    EXPECT_EQ(folder.Files(), files);
  }
}

// A payment of another customer entered after the run meets none of its
// records; it took the number the run freed, so the run's payment goes
// back at a new one.
TEST(UndoPostingCommand, ALaterPaymentOfAnotherCustomerDoesNotStandInTheWay) {
  PostedFolder folder;
  const PayRecord later = Payment("C0003", kTestToday + 30, 0.07, "LATER");
  {
    FilesContext f(folder.dir.path());
    ASSERT_EQ(Add(f.ctx, later), 1);
  }
  const CommandResult r = RunTolva({"undo-posting"}, folder.dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("put back PAYMNTS.DAT record 1 as record 3 (record 1 is a record added "
                       "since): C0001 1990-01-11 CHECK 12 143.32\n"),
            std::string::npos)
      << r.out;
  FilesContext f(folder.dir.path());
  f.ctx.files.PAY().Get(1);
  EXPECT_EQ(f.ctx.PAY, later);
  EXPECT_EQ(ReadPayments(f.ctx).size(), 3u);
}

TEST(UndoPostingCommand, OnlyTheLastRunNotUndone) {
  PostedFolder folder;
  {
    FilesContext f(folder.dir.path());
    AddPayments(f.ctx, {Payment("C0002", kTestToday + 40, 43.25, "REST")});
    APLYPMT(f.ctx);  // run 2
  }
  const std::string tail =
      "; the last run not undone is 2 (only the last run can be undone; "
      "undo it first to go one further back)\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"undo-posting", "--run", "1"}, "tolva: cannot undo run 1: it is not the last run" + tail},
      {{"undo-posting", "--run", "7", "--dry-run"},
       "tolva: cannot undo run 7: there is no run 7" + tail},
  };
  for (const Case& c : cases) {
    const CommandResult r = RunTolva(c.args, folder.dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  ASSERT_EQ(RunTolva({"undo-posting", "--run", "2"}, folder.dir.path()).status, 0);
  const CommandResult r = RunTolva({"undo-posting", "--run", "2"}, folder.dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tolva: cannot undo run 2: it was undone already; the last run not undone is 1 (only "
            "the last run can be undone; undo it first to go one further back)\n");
}

TEST(UndoPostingCommand, NothingToUndoInAFolderWithoutRunsOrWithoutAHistory) {
  for (bool without_history : {false, true}) {
    ScratchDir dir;
    {
      FilesContext f(dir.path());
      AddPayments(f.ctx, {Payment("C0001", kTestToday, 0.99)});
      APLYPMT(f.ctx);  // below 1.00: posts nothing
    }
    if (without_history) std::filesystem::remove(dir.Path("POSTINGS.DAT"));
    const CommandResult r = RunTolva({"undo-posting"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tolva: nothing to undo: no posting run in the history that is not undone\n");
    EXPECT_EQ(std::filesystem::exists(dir.Path("POSTINGS.DAT")), !without_history);
  }
}

TEST(UndoPostingCommand, RefusedWhileAPostingRunHoldsTheFolder) {
  PostedFolder folder;
  FileFolderLock console;  // as a console's posting run holds it
  ASSERT_EQ(console.Acquire(folder.dir.path(), "posting payments").state,
            FolderLockResult::State::kHeld);
  const std::vector<std::string> files = folder.Files();
  const CommandResult r = RunTolva({"undo-posting"}, folder.dir.path());
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "TOL-VA is already posting payments in this folder (process " +
                       std::to_string(getpid()) +
                       "): " + std::filesystem::canonical(folder.dir.path()).string() + "\n");
  EXPECT_EQ(folder.Files(), files);
}

TEST(UndoPostingCommand, UsageErrors) {
  PostedFolder folder;
  for (const char* run : {"0", "x", "-1"}) {
    const CommandResult r = RunTolva({"undo-posting", "--run", run}, folder.dir.path());
    EXPECT_EQ(r.status, 2) << run;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
  }
}

}  // namespace
}  // namespace tolva::testing
