// The undo-posting command as a person runs it: what it says for each
// record, the refusals naming the records the run left that changed since
// or the run that is last, the dry run that writes nothing, the lock of a
// running console, and the folders with nothing to undo.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "commands/command_test_util.h"
#include "platform/folder_lock_file.h"
#include "screen/picture.h"
#include "testing/files_context.h"
#include "testing/pg_server.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva::testing {
namespace {

// Runs undo-posting on a folder that already holds one posting run and compares exit status,
// output and file contents. The tests on the fixture run once on a folder and once on a server
// database; the plain tests at the end use a folder alone. A test usually alters the data through
// Files(), runs the command through Run() and, where nothing may be written, compares State() from
// before and after. The contexts that Files() opens are kept in blocks of their own, so that they
// are closed before the command opens the same data.
const std::string kActions =
    "put back RECVABLE.DAT record 1: C0001 1990-01-01 INV-1 SALE 89.95\n"
    "put back RECVABLE.DAT record 2: C0001 1990-01-02 INV-2 SALE 33.33\n"
    "set back RECVABLE.DAT record 3 from 43.25: C0002 1990-01-01 INV-3 SALE 143.32\n"
    "removed RECVABLE.DAT record 4, the credit the run added: C0001 1990-01-11 CHECK 12 -20.04\n"
    "put back PAYMNTS.DAT record 1: C0001 1990-01-11 CHECK 12 143.32\n"
    "put back PAYMNTS.DAT record 2: C0002 1990-01-21 CASH 100.07\n";

// The posted folder of PostedFolder, on a folder or (copied in) on a
// database: the command run there, the files opened there, their state.
class UndoPostingCommandOn : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override { Fresh(); }
  // A new posted folder (and database).
  void Fresh() {
    folder_ = std::make_unique<PostedFolder>();
    // database_ stays empty for a folder, and that is what Run, Files and State go by to choose
    // between the two engines.
    if (GetParam() == Engine::kFolder) return;
    database_ = DatabaseFor(Engine::kServer);
    // A failed ASSERT leaves only this function, but gtest does not run a test's body once SetUp
    // has failed fatally.
    ASSERT_FALSE(database_.empty());
    const CommandResult to = RunTolva({"copy-to", database_}, folder_->dir.path());
    ASSERT_EQ(to.status, 0) << to.err;
  }
  CommandResult Run(std::vector<std::string> args) {
    if (database_.empty()) return RunTolva(args, folder_->dir.path());
    // The option goes ahead of the command's name. The command then runs in a separate scratch
    // folder, not in the posted one, so its results have to come from the database. args is a
    // copy, so the caller's list stays as it was.
    args.insert(args.begin(), {"--database", database_});
    return RunTolva(args, elsewhere_.path());
  }
  std::unique_ptr<FilesContext> Files() {
    return std::make_unique<FilesContext>(
        database_.empty() ? folder_->dir.path().string() : elsewhere_.path().string(), 82000,
        database_);
  }
  // What the files hold: every file's bytes in a folder, the records of
  // the two files the run wrote on a database.
  std::string State() {
    std::string out;
    if (database_.empty())
      for (const std::string& f : folder_->Files()) out += f;
    // Exported for both engines; for a folder this comes on top of the raw bytes.
    for (const char* file : {"receivables", "payments"}) out += Run({"export", file}).out;
    return out;
  }
  std::unique_ptr<PostedFolder> folder_;
  ScratchDir elsewhere_;
  std::string database_;
};

INSTANTIATE_TEST_SUITE_P(Engines, UndoPostingCommandOn,
                         ::testing::Values(Engine::kFolder, Engine::kServer), EngineName);

TEST_P(UndoPostingCommandOn, TakesTheRunBackRecordByRecordAndThenHasNothingToUndo) {
  // The figures follow from the run. C0001 paid 143.32 against 89.95 and 33.33, together 123.28,
  // which left the credit of 20.04. C0002 paid 100.07 against 143.32, which left 43.25. Undoing it
  // has to bring back both paid items, the full 143.32 and both payments, and drop the credit.
  const CommandResult r = Run({"undo-posting"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kActions +
                       "run 1 undone: 2 payments and 2 items put back, 1 item set back, "
                       "1 credit removed\n");
  EXPECT_EQ(r.err, "");
  {
    auto files = Files();
    FilesContext& f = *files;
    // Exactly three items: this also shows that the credit, record 4, is gone.
    EXPECT_EQ(ReadItems(f.ctx),
              (std::vector<RecRecord>{Item("C0001", kTestToday, 89.95, "INV-1"),
                                      Item("C0001", kTestToday + 1, 33.33, "INV-2"),
                                      Item("C0002", kTestToday, 143.32, "INV-3")}));
    EXPECT_EQ(ReadPayments(f.ctx).size(), 2u);
  }
  // The history still holds run 1, but as undone, so the command finds no run to take back and
  // exits with 1.
  const CommandResult again = Run({"undo-posting"});
  EXPECT_EQ(again.status, 1);
  EXPECT_EQ(again.out, "");
  EXPECT_EQ(again.err,
            "tolva: nothing to undo: no posting run in the history that is not undone\n");
}

TEST_P(UndoPostingCommandOn, ADryRunSaysTheSameAndWritesNothing) {
  const std::string files = State();
  // Run 1 is also the last run, so naming it has to pass the check on --run and give the full
  // report.
  const CommandResult r = Run({"undo-posting", "--dry-run", "--run", "1"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Written out in full because the wording differs by more than a prefix: "removed" becomes
  // "would remove".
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
  EXPECT_EQ(State(), files);
}

// What a refusal names, for each change made after the run; the files are
// left as they were.
TEST_P(UndoPostingCommandOn, RefusesNamingTheRecordsTheRunLeftThatChanged) {
  struct Case {
    const char* name;
    void (*change)(Context& ctx);
    std::string err;
  } cases[] = {
      {"the reduced charge edited",
       [](Context& ctx) {
         // Get brings record 3 into ctx.REC, the assignments change it there, and Put writes it
         // back.
         ctx.files.REC().Get(3);
         // AMOUNT is set before REF, yet the expected message names REF first: the order comes
         // from the command's own table of fields, not from the edits.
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
    // Each case needs a run nobody has touched; without this the second case would also report the
    // first one's edit to record 3.
    Fresh();
    {
      auto files = Files();
      c.change(files->ctx);
    }
    // Taken after the change, so the comparison at the end shows that the refusal left the edited
    // files alone, not that they match the run.
    const std::string files = State();
    const CommandResult r = Run({"undo-posting"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "tolva: cannot undo run 1: records it left have been changed or deleted since:\n" +
                  c.err + "tolva: nothing was changed\n");
    EXPECT_EQ(State(), files);
  }
}

// A payment of another customer entered after the run meets none of its
// records; it took the number the run freed, so the run's payment goes
// back at a new one.
TEST_P(UndoPostingCommandOn, ALaterPaymentOfAnotherCustomerDoesNotStandInTheWay) {
  const PayRecord later = Payment("C0003", kTestToday + 30, 0.07, "LATER");
  {
    auto files = Files();
    FilesContext& f = *files;
    // The run removed payments 1 and 2, so the new one gets number 1. The undo then finds 1 taken,
    // puts payment 2 back in its own place, and payment 1 goes to record 3.
    ASSERT_EQ(Add(f.ctx, later), 1);
  }
  const CommandResult r = Run({"undo-posting"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("put back PAYMNTS.DAT record 1 as record 3 (record 1 is a record added "
                       "since): C0001 1990-01-11 CHECK 12 143.32\n"),
            std::string::npos)
      << r.out;
  auto files = Files();
  FilesContext& f = *files;
  // Record 1 must still be the later payment, unchanged; the count of three below is that one plus
  // the two put back.
  f.ctx.files.PAY().Get(1);
  EXPECT_EQ(f.ctx.PAY, later);
  EXPECT_EQ(ReadPayments(f.ctx).size(), 3u);
}

TEST_P(UndoPostingCommandOn, OnlyTheLastRunNotUndone) {
  {
    auto files = Files();
    FilesContext& f = *files;
    // 43.25 is what run 1 left open on INV-3, so this payment gives run 2 something to post.
    AddPayments(f.ctx, {Payment("C0002", kTestToday + 40, 43.25, "REST")});
    APLYPMT(f.ctx);  // run 2
  }
  const std::string tail =
      "; the last run not undone is 2 (only the last run can be undone; "
      "undo it first to go one further back)\n";
  // Run 1 exists but has run 2 after it, and run 7 was never made. The second case adds --dry-run
  // to show that a dry run is refused in the same way.
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"undo-posting", "--run", "1"}, "tolva: cannot undo run 1: it is not the last run" + tail},
      {{"undo-posting", "--run", "7", "--dry-run"},
       "tolva: cannot undo run 7: there is no run 7" + tail},
  };
  for (const Case& c : cases) {
    const CommandResult r = Run(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  // With run 2 undone, run 1 becomes the last run not undone. Naming run 2 again then meets the
  // third reason, and the message points to run 1.
  ASSERT_EQ(Run({"undo-posting", "--run", "2"}).status, 0);
  const CommandResult r = Run({"undo-posting", "--run", "2"});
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
    // Removed after the posting call, so the command meets a folder whose data files are there but
    // whose history is not.
    if (without_history) std::filesystem::remove(dir.Path("POSTINGS.DAT"));
    const CommandResult r = RunTolva({"undo-posting"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "tolva: nothing to undo: no posting run in the history that is not undone\n");
    // The command must not create a history just by looking for one: the file is there afterwards
    // only if it was there before.
    EXPECT_EQ(std::filesystem::exists(dir.Path("POSTINGS.DAT")), !without_history);
  }
}

TEST(UndoPostingCommand, RefusedWhileAPostingRunHoldsTheFolder) {
  PostedFolder folder;
  // Declared in the test's own scope, so the lock is held until the test ends and the command runs
  // against it.
  FileFolderLock console;  // as a console's posting run holds it
  ASSERT_EQ(console.Acquire(folder.dir.path(), "posting payments").state,
            FolderLockResult::State::kHeld);
  const std::vector<std::string> files = folder.Files();
  const CommandResult r = RunTolva({"undo-posting"}, folder.dir.path());
  // 3 is the claim's own status, handed on by Undo, and differs from the 1 of the command's other
  // refusals. The process named in the message is this test, since it holds the lock.
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "TOL-VA is already posting payments in this folder (process " +
                       std::to_string(getpid()) +
                       "): " + std::filesystem::canonical(folder.dir.path()).string() + "\n");
  EXPECT_EQ(folder.Files(), files);
}

TEST(UndoPostingCommand, UsageErrors) {
  PostedFolder folder;
  // "0" is a number but below 1, and "x" is no number at all; each has to fail while the options
  // are read, before Undo runs.
  for (const char* run : {"0", "x", "-1"}) {
    const CommandResult r = RunTolva({"undo-posting", "--run", run}, folder.dir.path());
    EXPECT_EQ(r.status, 2) << run;
    EXPECT_EQ(r.out, "");
    // Checks only that something is said, not the wording.
    EXPECT_NE(r.err, "");
  }
}

}  // namespace
}  // namespace tolva::testing
