// A posting run made through the console and taken back from the command
// line: the console started again shows the charges and the payments as
// they were before the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "base/day_number.h"
#include "commands/command_test_util.h"
#include "testing/files_context.h"
#include "testing/pdf_check.h"
#include "testing/records.h"
#include "tests/e2e/walk_fixture.h"

namespace tolva::e2e {
namespace {

class UndoPostingEndToEnd : public WalkTest {
 protected:
  // Two customers, three charges in arbitrary cents and the description
  // the payment form's pick list offers.
  void SeedFiles() {
    testing::FilesContext f(dir_.path());
    testing::Add(f.ctx, testing::Customer{.cusno = "100", .name = "ACME HARDWARE"}.record());
    testing::Add(f.ctx, testing::Customer{.cusno = "200", .name = "BAKER SUPPLY CO"}.record());
    testing::Add(f.ctx, testing::Description("PAYMENT"));
    testing::AddItems(
        f.ctx,
        {testing::Item("100", DayNumber(1991, 2, 10), 89.95, "INV001", "INVOICE", "ACME HARDWARE"),
         testing::Item("100", DayNumber(1991, 2, 20), 33.33, "INV002", "INVOICE", "ACME HARDWARE"),
         testing::Item("200", DayNumber(1991, 3, 1), 143.32, "INV003", "INVOICE",
                       "BAKER SUPPLY CO")});
  }

  // Through the payment form, as the operator types them.
  void EnterPayments() {
    app_.Keys({"p", "Enter"});
    ASSERT_TRUE(app_.Await(" Payment Entries "));
    app_.Keys({"Enter"});
    for (const auto& [date, cusno, amount] :
         {std::tuple{"3/05/91", "100", "100"}, std::tuple{"3/10/91", "200", "150.07"}}) {
      if (cusno[0] != '1') app_.Keys({"Insert"});
      ASSERT_TRUE(app_.Await("Record will be Added"));
      app_.Enter(date);
      app_.Enter(cusno);
      ASSERT_TRUE(app_.Await("DESCRIPTIONS"));
      app_.Keys({"Enter"});  // PAYMENT
      ASSERT_TRUE(app_.AwaitGone("DESCRIPTIONS"));
      app_.Enter(amount);
      ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
    }
    ExpectRows(6, 8, kPayments);
    app_.Keys({"Escape"});
    ASSERT_TRUE(app_.AwaitGone("ACCOUNT PAYMENTS"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  void ExpectChargesByDate(const std::vector<std::string>& rows) {
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("CHARGES BY DATE"));
    ExpectRows(6, 4, rows);
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  const std::vector<std::string> kCharges = {
      ChgesRow(" 2/10/91", "100", "ACME HARDWARE", "INV001", "INVOICE", "89.95 "),
      ChgesRow(" 2/20/91", "100", "ACME HARDWARE", "INV002", "INVOICE", "33.33 "),
      ChgesRow(" 3/01/91", "200", "BAKER SUPPLY CO", "INV003", "INVOICE", "143.32 ")};
  // A file's SQL text as the sqlite3 shell dumps it.
  std::string SqlDump(const char* name) {
    return testing::RunCommand("sqlite3 '" + dir_.Path(name) + "' .dump");
  }

  const std::vector<std::string> kPayments = {
      PaymtsRow("100", " 3/05/91", "ACME HARDWARE", "PAYMENT", "100.00 "),
      PaymtsRow("200", " 3/10/91", "BAKER SUPPLY CO", "PAYMENT", "150.07 ")};
};

TEST_F(UndoPostingEndToEnd, PostedInTheConsoleUndoneFromTheCommandLineShownBackInTheConsole) {
  SeedFiles();
  StartToMainMenu();
  ASSERT_NO_FATAL_FAILURE(EnterPayments());
  ASSERT_TRUE(app_.ApplyPayments());
  // What the run left: INV002 reduced, and BAKER's credit.
  ASSERT_NO_FATAL_FAILURE(ExpectChargesByDate(
      {ChgesRow(" 2/20/91", "100", "ACME HARDWARE", "INV002", "INVOICE", "23.28 "),
       ChgesRow(" 3/10/91", "200", "BAKER SUPPLY CO", "", "PAYMENT", "6.75-")}));
  ASSERT_TRUE(app_.Quit());

  const testing::CommandResult undo = testing::RunTolva({"undo-posting"}, dir_.path());
  ASSERT_EQ(undo.status, 0) << undo.err;
  // BAKER's credit took the number of INV003, the last record, once it was
  // paid off: the credit goes and INV003 comes back at its number.
  EXPECT_EQ(
      undo.out,
      "put back RECVABLE.DAT record 1: 100 1991-02-10 INV001 INVOICE 89.95\n"
      "set back RECVABLE.DAT record 2 from 23.28: 100 1991-02-20 INV002 INVOICE 33.33\n"
      "removed RECVABLE.DAT record 3, the credit the run added: 200 1991-03-10 PAYMENT -6.75\n"
      "put back RECVABLE.DAT record 3: 200 1991-03-01 INV003 INVOICE 143.32\n"
      "put back PAYMNTS.DAT record 1: 100 1991-03-05 PAYMENT 100.00\n"
      "put back PAYMNTS.DAT record 2: 200 1991-03-10 PAYMENT 150.07\n"
      "run 1 undone: 2 payments and 2 items put back, 1 item set back, 1 credit removed\n");

  StartToMainMenu();
  ASSERT_NO_FATAL_FAILURE(ExpectChargesByDate(kCharges));
  app_.Keys({"p", "Enter"});
  ASSERT_TRUE(app_.Await(" Payment Entries "));
  app_.Keys({"Enter"});
  ASSERT_TRUE(app_.Await("ACCOUNT PAYMENTS"));
  ExpectRows(6, 8, kPayments);
  app_.Keys({"Escape"});
  ASSERT_TRUE(app_.AwaitGone("ACCOUNT PAYMENTS"));
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  QuitWithStatus0();
}

// The five files put back from `tolva backup` taken before a console
// posting run, the history kept: undo names the charges and payments that
// are on file already and writes nothing, where it once put them back a
// second time and doubled the balances.
TEST_F(UndoPostingEndToEnd, FilesRestoredFromBeforeTheRunAreRefusedNotDoubled) {
  SeedFiles();
  StartToMainMenu();
  ASSERT_NO_FATAL_FAILURE(EnterPayments());
  ASSERT_TRUE(app_.Quit());
  const testing::ScratchDir copies;
  const testing::CommandResult backup =
      testing::RunTolva({"backup", copies.path().string()}, dir_.path());
  ASSERT_EQ(backup.status, 0) << backup.err;
  const std::string saved = std::filesystem::directory_iterator(copies.path())->path().string();
  StartToMainMenu();
  ASSERT_TRUE(app_.ApplyPayments());
  ASSERT_TRUE(app_.Quit());
  for (const char* name :
       {"RECVABLE.DAT", "DESCRPTS.DAT", "CUSTMERS.DAT", "PAYMNTS.DAT", "CONAME.DAT"})
    std::filesystem::copy_file(saved + "/" + name, dir_.Path(name),
                               std::filesystem::copy_options::overwrite_existing);
  const std::vector<std::string> before = {SqlDump("RECVABLE.DAT"), SqlDump("PAYMNTS.DAT"),
                                           SqlDump("POSTINGS.DAT")};

  const testing::CommandResult undo = testing::RunTolva({"undo-posting"}, dir_.path());
  EXPECT_EQ(undo.status, 1);
  EXPECT_EQ(undo.out, "");
  EXPECT_EQ(undo.err,
            "tolva: cannot undo run 1: records it left have been changed or deleted since:\n"
            "  RECVABLE.DAT record 2: AMOUNT is \"33.33\", the run left \"23.28\"\n"
            "  RECVABLE.DAT record 3: DATE is \"1991-03-01\", the run left \"1991-03-10\"; REF is "
            "\"INV003\", the run left \"\"; DESC is \"INVOICE\", the run left \"PAYMENT\"; AMOUNT "
            "is \"143.32\", the run left \"-6.75\"\n"
            "tolva: cannot undo run 1: records it would put back are on file already (were the "
            "data files restored from a copy made before the run?):\n"
            "  RECVABLE.DAT record 1, 100 1991-02-10 INV001 INVOICE 89.95: on file as record 1\n"
            "  PAYMNTS.DAT record 1, 100 1991-03-05 PAYMENT 100.00: on file as record 1\n"
            "  PAYMNTS.DAT record 2, 200 1991-03-10 PAYMENT 150.07: on file as record 2\n"
            "tolva: nothing was changed\n");
  EXPECT_EQ((std::vector<std::string>{SqlDump("RECVABLE.DAT"), SqlDump("PAYMNTS.DAT"),
                                      SqlDump("POSTINGS.DAT")}),
            before);
}

}  // namespace
}  // namespace tolva::e2e
