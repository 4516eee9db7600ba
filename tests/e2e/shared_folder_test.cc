// Several consoles on one data folder, each in a terminal of its own: a
// save checked against what the other saved since its form opened, two
// adds of one customer number of which exactly one is made, a save that
// waits for a run that holds the folder alone, a killed console that
// blocks nobody, and `tolva who` listing them.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "commands/command_test_util.h"
#include "platform/folder_lock_file.h"
#include "tests/e2e/data_check.h"
#include "tests/e2e/fault_fixture.h"

namespace tolva::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFormTitle = "CUSTOMER ACCOUNTS";
// Where the account form's labels choice waits: the column, and the row
// of the form's "Labels" (the window is placed after the table's bar).
constexpr int kLabelsCol = 32;
int LabelsRow(TolvaApp& app) {
  const std::vector<std::string> lines = app->Lines();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("  Labels ") != std::string::npos) return static_cast<int>(i) + 1;
  return 0;
}

// From the main menu to the customers table.
::testing::AssertionResult ToCustomers(TolvaApp& app) {
  app.Keys({"a", "Enter"});
  return app.Await("CUSTOMERS");
}

// Types `name` over the Name field of the open account form (the cursor on
// the Number field) and saves with Ctrl-Enter.
void ChangeName(TolvaApp& app, const std::string& name) {
  app.Keys({"Enter", "C-Home"});
  app.Type(name);
  app.Keys({"C-j"});
}

// From a table back to the main menu, and out.
void LeaveFromTable(TolvaApp& app) {
  app.Keys({"Escape"});
  ASSERT_TRUE(app.Await("MAIN MENU"));
  ASSERT_TRUE(app.Quit());
}

std::string Screen(TolvaApp& app) {
  std::string text;
  for (const std::string& line : app->Lines()) text += line + "\n";
  return text;
}

std::vector<CusRecord> Customers(const std::string& dir) {
  std::vector<CusRecord> all;
  for (const auto& [recno, c] : ReadRecords(dir).cus) all.push_back(c);
  return all;
}

// The record of customer `cusno` as on file; blank when there is none.
CusRecord Customer(const std::string& dir, const std::string& cusno) {
  for (const CusRecord& c : Customers(dir))
    if (c.CUSNO.trimmed() == cusno) return c;
  return CusRecord{};
}

class SharedFolder : public FaultTest {
 protected:
  std::string Who() {
    const testing::CommandResult r = testing::RunTolva({"who"}, dir());
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
};

// The screens of two consoles step by step, each under a line saying which
// console it is and which keys were pressed; written to the file that
// TOLVA_TRANSCRIPT names, when it names one.
class Transcript {
 public:
  Transcript() {
    if (const char* path = std::getenv("TOLVA_TRANSCRIPT")) out_.open(path);
    if (out_.is_open())
      out_ << "Two consoles (1 and 2), each the real program in a tmux window of 80x25, on one\n"
              "data folder; each screen as tmux capture-pane gave it after the keys named.\n\n";
  }
  void Step(const std::string& console, const std::string& keys, TolvaApp& app) {
    if (!out_.is_open()) return;
    out_ << "=== console " << console << ": " << keys << " ===\n" << Screen(app) << "\n";
    out_.flush();
  }

 private:
  std::ofstream out_;
};

// The transcript of the report: two operators change customer 00001; the
// second save is refused with the message, and the form then shows what
// the first saved.
TEST_F(SharedFolder, ASaveOverAnotherOperatorsChangeIsRefusedAndTheFormShowsIt) {
  SeedBasic(/*customers=*/3, /*charges=*/2);
  Transcript t;
  TolvaApp first(dir()), second(dir());
  ASSERT_TRUE(first.ToMainMenu() && second.ToMainMenu());
  ASSERT_TRUE(ToCustomers(first) && ToCustomers(second));
  t.Step("1", "started, Enter at the title, a Enter (Customer Accounts)", first);
  t.Step("2", "started, Enter at the title, a Enter (Customer Accounts)", second);
  // Both open the first customer.
  first.Keys({"Enter"});
  second.Keys({"Enter"});
  ASSERT_TRUE(first.Await(kFormTitle) && second.Await(kFormTitle));
  t.Step("1", "Enter (opens customer 00001 for a change)", first);
  t.Step("2", "Enter (opens customer 00001 for a change)", second);
  const std::string who = Who();
  EXPECT_NE(who.find("form: changing in CUSTMERS.DAT"), std::string::npos) << who;
  EXPECT_NE(who.find(std::to_string(first->Pid())), std::string::npos) << who;
  EXPECT_NE(who.find(std::to_string(second->Pid())), std::string::npos) << who;

  ChangeName(first, "FIRST OPERATOR CO");
  ASSERT_TRUE(first.AwaitGone(kFormTitle)) << Screen(first);
  ASSERT_TRUE(first.Await("FIRST OPERATOR CO")) << Screen(first);
  t.Step("1", "Enter, Ctrl-Home, typed FIRST OPERATOR CO, Ctrl-Enter (saved)", first);

  ChangeName(second, "SECOND OPERATOR CO");
  ASSERT_TRUE(second.Await("This record was changed by another operator")) << Screen(second);
  t.Step("2", "Enter, Ctrl-Home, typed SECOND OPERATOR CO, Ctrl-Enter (refused)", second);
  EXPECT_EQ(Customer(dir(), "00001").NAME, "FIRST OPERATOR CO") << "nothing written";
  second.Keys({"Enter"});
  ASSERT_TRUE(second.AwaitGone("This record was changed")) << Screen(second);
  ASSERT_TRUE(second.Await("FIRST OPERATOR CO")) << Screen(second);
  EXPECT_TRUE(second.Await(kFormTitle));
  t.Step("2", "Enter (the form shows the record as it is now)", second);

  // Saved again over what it now shows, the second change is made.
  ChangeName(second, "SECOND OPERATOR CO");
  ASSERT_TRUE(second.AwaitGone(kFormTitle)) << Screen(second);
  EXPECT_EQ(Customer(dir(), "00001").NAME, "SECOND OPERATOR CO");
  t.Step("2", "Enter, Ctrl-Home, typed SECOND OPERATOR CO, Ctrl-Enter (saved over it)", second);

  // A delete over a record the other deleted goes back to the table.
  first.Keys({"Down", "Enter"});  // customer 00002, opened for a change
  ASSERT_TRUE(first.Await(kFormTitle));
  second.Keys({"Down", "DC"});
  ASSERT_TRUE(second.Await("Press Enter to Delete"));
  second.Keys({"Enter"});
  ASSERT_TRUE(second.AwaitGone(kFormTitle)) << Screen(second);
  ChangeName(first, "GONE MEANWHILE");
  ASSERT_TRUE(first.Await("This record was deleted by another operator")) << Screen(first);
  t.Step("2", "Down, Del, Enter (customer 00002 deleted)", second);
  t.Step("1",
         "Down, Enter on 00002 before the delete; Enter, Ctrl-Home, typed GONE MEANWHILE, "
         "Ctrl-Enter (refused)",
         first);
  first.Keys({"Enter"});
  ASSERT_TRUE(first.AwaitGone(kFormTitle)) << Screen(first);
  ASSERT_TRUE(first.Await("CUSTOMERS"));
  t.Step("1", "Enter (back to the table, without 00002)", first);
  EXPECT_EQ(Customer(dir(), "00002").CUSNO.trimmed(), "");
  EXPECT_EQ(Customers(dir()).size(), 2u);

  LeaveFromTable(first);
  LeaveFromTable(second);
}

// Esc in the box of a change refused leaves the form unwritten, and the
// program goes on: the table is back and takes keys.
TEST_F(SharedFolder, EscInTheChangedBoxLeavesTheFormAndTheProgramGoesOn) {
  SeedBasic(/*customers=*/3, /*charges=*/0);
  TolvaApp a(dir()), b(dir());
  ASSERT_TRUE(a.ToMainMenu() && b.ToMainMenu());
  ASSERT_TRUE(ToCustomers(a) && ToCustomers(b));
  a.Keys({"Enter"});
  b.Keys({"Enter"});
  ASSERT_TRUE(a.Await(kFormTitle) && b.Await(kFormTitle));
  ChangeName(a, "SAVED BY A");
  ASSERT_TRUE(a.AwaitGone(kFormTitle)) << Screen(a);
  ChangeName(b, "NEVER WRITTEN");
  ASSERT_TRUE(b.Await("Press Esc to leave form, Enter to continue")) << Screen(b);
  b.Keys({"Escape"});
  ASSERT_TRUE(b.AwaitGone(kFormTitle)) << Screen(b);
  ASSERT_TRUE(b.Await("CUSTOMERS")) << Screen(b);
  EXPECT_FALSE(b->Dead());
  EXPECT_EQ(Customer(dir(), "00001").NAME, "SAVED BY A");
  b.Keys({"Enter"});  // the table takes keys: the record as it is now
  ASSERT_TRUE(b.Await(kFormTitle)) << Screen(b);
  EXPECT_TRUE(b.Await("SAVED BY A")) << Screen(b);
  b.Keys({"Escape"});
  ASSERT_TRUE(b.AwaitGone(kFormTitle)) << Screen(b);
  LeaveFromTable(a);
  LeaveFromTable(b);
}

// Two operators add the same customer number and press Ctrl-Enter at the
// same instant, round after round: exactly one add is made each time, and
// the other operator sees the form's own duplicate message.
TEST_F(SharedFolder, OfTwoAddsOfOneNumberAtTheSameInstantExactlyOneIsMade) {
  SeedBasic(/*customers=*/3, /*charges=*/0);
  TolvaApp a(dir()), b(dir());
  ASSERT_TRUE(a.ToMainMenu() && b.ToMainMenu());
  ASSERT_TRUE(ToCustomers(a) && ToCustomers(b));
  constexpr int kRounds = 20;
  int a_won = 0, b_won = 0;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string cusno = std::to_string(50000 + round);
    for (TolvaApp* app : {&a, &b}) {
      app->Keys({"IC"});
      ASSERT_TRUE(app->Await("Record will be Added") || app->Await(kFormTitle));
      app->Enter(cusno);
      app->Type((app == &a ? "OPERATOR A " : "OPERATOR B ") + cusno);
      // Ctrl-Enter checks the fields and stops at the labels choice.
      app->Keys({"C-j"});
      ASSERT_TRUE(app->Await("Record will be Added"));
      ASSERT_TRUE(app->AwaitCursor(LabelsRow(*app), kLabelsCol)) << Screen(*app);
    }
    // Both forms wait on the last choice: the saves race from here.
    std::thread other([&] { b.Keys({"Enter"}); });
    a.Keys({"Enter"});
    other.join();
    bool a_saved = false, b_saved = false;
    int refused = 0;
    for (TolvaApp* app : {&a, &b}) {
      for (int tries = 0; tries < 500; ++tries) {
        const std::string screen = Screen(*app);
        if (screen.find("DUPLICATE NOT ALLOWED") != std::string::npos) {
          ++refused;
          app->Keys({"C-]"});  // leaves the form without writing
          EXPECT_TRUE(app->AwaitGone(kFormTitle)) << Screen(*app);
          break;
        }
        if (screen.find(kFormTitle) == std::string::npos) {
          (app == &a ? a_saved : b_saved) = true;
          break;
        }
        usleep(10000);
      }
    }
    EXPECT_EQ(refused, 1) << Screen(a) << Screen(b);
    EXPECT_NE(a_saved, b_saved) << Screen(a) << Screen(b);
    a_won += a_saved;
    b_won += b_saved;
    int on_file = 0;
    for (const CusRecord& c : Customers(dir())) on_file += c.CUSNO.trimmed() == cusno;
    EXPECT_EQ(on_file, 1);
    const CusRecord made = Customer(dir(), cusno);
    EXPECT_EQ(made.NAME.trimmed(), (a_saved ? "OPERATOR A " : "OPERATOR B ") + cusno);
  }
  std::cout << "adds made: console a " << a_won << ", console b " << b_won << " of " << kRounds
            << " rounds\n";
  EXPECT_EQ(Customers(dir()).size(), 3u + kRounds);
  LeaveFromTable(a);
  LeaveFromTable(b);
}

// A save made while another program holds the folder alone (as an import
// does) waits with the box saying for whom, and is made once that program
// lets go; after the wait (TOLVA_SAVE_WAIT, here 2 seconds) the stop box
// says it was not made: Enter tries again, Esc leaves the form unwritten.
TEST_F(SharedFolder, ASaveWaitsForARunThatHoldsTheFolderAndTellsAfterTheWait) {
  SeedBasic(/*customers=*/3, /*charges=*/0);
  AppOptions options;
  options.env = {"TOLVA_SAVE_WAIT=2"};
  TolvaApp app(dir(), options);
  ASSERT_TRUE(app.ToMainMenu() && ToCustomers(app));
  auto run = std::make_unique<FileFolderLock>();
  ASSERT_EQ(run->Acquire(dir(), "importing").state, FolderLockResult::State::kHeld);
  const std::string waiting = "Process " + std::to_string(getpid()) + " is importing";

  // Let go while the save waits: it is made.
  app.Keys({"Enter"});
  ASSERT_TRUE(app.Await(kFormTitle));
  ChangeName(app, "AFTER THE RUN");
  ASSERT_TRUE(app.Await(waiting)) << Screen(app);
  std::cout << "--- a save waiting ---\n" << Screen(app);
  EXPECT_EQ(Customer(dir(), "00001").NAME, "CUSTOMER 00001");
  run->Release(dir());
  ASSERT_TRUE(app.AwaitGone(kFormTitle)) << Screen(app);
  EXPECT_EQ(Customer(dir(), "00001").NAME, "AFTER THE RUN");

  // Held past the wait: not made; Enter waits again, and Esc leaves.
  ASSERT_EQ(run->Acquire(dir(), "importing").state, FolderLockResult::State::kHeld);
  app.Keys({"Enter"});
  ASSERT_TRUE(app.Await(kFormTitle));
  ChangeName(app, "NEVER SAVED");
  ASSERT_TRUE(app.Await("The save was not made (process " + std::to_string(getpid()) + ")",
                        8000))
      << Screen(app);
  std::cout << "--- the wait over ---\n" << Screen(app);
  app.Keys({"Enter"});
  ASSERT_TRUE(app.Await(waiting)) << Screen(app);
  ASSERT_TRUE(app.Await("The save was not made", 8000)) << Screen(app);
  app.Keys({"Escape"});
  ASSERT_TRUE(app.AwaitGone(kFormTitle)) << Screen(app);
  ASSERT_TRUE(app.Await("CUSTOMERS"));
  EXPECT_EQ(Customer(dir(), "00001").NAME, "AFTER THE RUN");

  // Apply Payments meanwhile says who runs and gives the menu back.
  app.Keys({"Escape"});
  ASSERT_TRUE(app.Await("MAIN MENU"));
  ASSERT_TRUE(app.ToApplyPayments());
  app.Keys({"Enter"});
  ASSERT_TRUE(app.Await(waiting)) << Screen(app);
  app.Keys({"Enter"});
  ASSERT_TRUE(app.AwaitGone(waiting));
  EXPECT_EQ(ReadRecords(dir()).pay.size(), 1u) << "nothing posted";
  run.reset();
  app.Keys({"Escape"});
  ASSERT_TRUE(app.Await("MAIN MENU"));
  ASSERT_TRUE(app.Quit());
}

// A real import of many customers: the console's save waits for it and is
// made after it; nothing of either is lost.
TEST_F(SharedFolder, ASaveWaitingBehindALongImportIsMadeAfterIt) {
  SeedBasic(/*customers=*/3, /*charges=*/0);
  const std::string csv = Path("many.csv");
  {
    std::ofstream out(csv);
    out << "CUSNO,NAME,LABELS\r\n";
    for (int i = 0; i < 60000; ++i) out << 10000 + i << ",IMPORTED " << i << ",Y\r\n";
  }
  TolvaApp app(dir());
  ASSERT_TRUE(app.ToMainMenu() && ToCustomers(app));
  app.Keys({"Enter"});
  ASSERT_TRUE(app.Await(kFormTitle));
  app.Keys({"Enter", "C-Home"});
  app.Type("SAVED AFTER IMPORT");
  testing::TolvaRun import({"import", "customers", csv}, dir());
  // The save goes once the import holds the folder.
  FileFolderLock look;
  bool importing = false;
  for (int tries = 0; tries < 1000 && !importing && import.Running(); ++tries) {
    for (const FolderWorker& w : look.Workers(dir())) importing |= w.exclusive;
    if (!importing) usleep(2000);
  }
  ASSERT_TRUE(importing) << "the import ended before it was seen";
  app.Keys({"C-j"});
  const bool waited = app.Await("is importing", 5000);
  const testing::CommandResult done = import.Wait();
  EXPECT_EQ(done.status, 0) << done.err;
  ASSERT_TRUE(app.AwaitGone(kFormTitle, 30000)) << Screen(app);
  EXPECT_TRUE(waited) << "the import was over before the save";
  const std::vector<CusRecord> all = Customers(dir());
  EXPECT_EQ(all.size(), 3u + 60000u);
  EXPECT_EQ(Customer(dir(), "00001").NAME, "SAVED AFTER IMPORT");
  app.Keys({"Escape"});
  ASSERT_TRUE(app.Await("MAIN MENU"));
  ASSERT_TRUE(app.Quit());
}

// A console killed in a form, at the menu or in the middle of a posting
// run holds nothing: the other saves at once, and `tolva who` lists only
// the live one.
TEST_F(SharedFolder, AKilledConsoleBlocksNobody) {
  SeedLedger(/*customers=*/2000, /*seed=*/5);
  TolvaApp other(dir());
  ASSERT_TRUE(other.ToMainMenu());
  ASSERT_TRUE(other.Choose('c', 0, "CHARGES BY DATE"));
  for (int kill = 0; kill < 3; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    TolvaApp doomed(dir());
    ASSERT_TRUE(doomed.ToMainMenu());
    if (kill == 0) {
      ASSERT_TRUE(ToCustomers(doomed));
      doomed.Keys({"Enter"});
      ASSERT_TRUE(doomed.Await(kFormTitle));
    } else if (kill == 1) {
      ASSERT_TRUE(doomed.ToApplyPayments());
      doomed.Keys({"Enter"});  // killed while it posts, or just after
    }
    doomed->Kill(SIGKILL);
    ASSERT_EQ(doomed.Finish(), 128 + SIGKILL);
    const std::string ref = "K" + std::to_string(kill);
    other->SendKeys(ChargeKeys(CusNo(2), ref, "87.15"));
    bool saved = false;
    for (int tries = 0; tries < 300 && !saved; ++tries) {
      for (const auto& [recno, r] : ReadRecords(dir()).rec)
        saved |= r.REF.trimmed() == ref && std::llround(r.AMOUNT * 100) == 8715;
      if (!saved) usleep(10000);
    }
    ASSERT_TRUE(saved) << Screen(other);
    ASSERT_TRUE(other.AwaitGone("Record will be")) << Screen(other);
    const std::string who = Who();
    EXPECT_EQ(who.find(std::to_string(doomed->Pid())), std::string::npos) << who;
    EXPECT_NE(who.find(std::to_string(other->Pid())), std::string::npos) << who;
  }
  const testing::CommandResult check = testing::RunTolva({"check"}, dir());
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  other->SendKey("Escape");
  ASSERT_TRUE(other.Await("MAIN MENU"));
  ASSERT_TRUE(other.Quit());
}

// Consoles started in the same instant in an empty folder all run: one
// makes the files while the others wait, and none makes them twice.
TEST_F(SharedFolder, ConsolesStartedTogetherInAnEmptyFolderAllRun) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    NewDir();
    const std::string go = Path("go");
    AppOptions options;
    options.prefix = {"sh", "-c", "while [ ! -e \"$GO\" ]; do :; done; exec \"$0\""};
    options.env = {"GO=" + go};
    TolvaApp a(dir(), options), b(dir(), options), c(dir(), options);
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    std::ofstream(go).put('\n');
    for (TolvaApp* app : {&a, &b, &c}) ASSERT_TRUE(app->ToMainMenu()) << (*app)->Capture();
    for (TolvaApp* app : {&a, &b, &c}) ASSERT_TRUE(app->Quit()) << (*app)->Capture();
    const testing::CommandResult check = testing::RunTolva({"check"}, dir());
    EXPECT_EQ(check.status, 0) << check.out << check.err;
  }
}

TEST_F(SharedFolder, WhoSaysWhenNoProgramWorksInTheFolder) {
  SeedBasic(/*customers=*/1, /*charges=*/0);
  EXPECT_EQ(Who(), "No program is working in this folder.\n");
  {
    TolvaApp app(dir());
    ASSERT_TRUE(app.ToMainMenu());
    const std::string who = Who();
    EXPECT_EQ(who.rfind("PROCESS  USER         SINCE               DOING\n", 0), 0u) << who;
    EXPECT_NE(who.find(std::to_string(app->Pid())), std::string::npos) << who;
    EXPECT_NE(who.find(" menus and tables\n"), std::string::npos) << who;
    ASSERT_TRUE(app.Quit());
  }
  EXPECT_EQ(Who(), "No program is working in this folder.\n");
}

// What one console saved shows on the other's next key that redraws the
// page: console b renames a customer and deletes another; console a's table
// shows both after PgDn and PgUp, its bar still on its line, and again after
// the first page (Ctrl-PgUp) once b has renamed one more.
TEST_F(SharedFolder, ATableShowsWhatTheOtherConsoleSavedOnItsNextRedraw) {
  SeedBasic(/*customers=*/30, /*charges=*/0);
  TolvaApp a(dir()), b(dir());
  ASSERT_TRUE(a.ToMainMenu() && b.ToMainMenu());
  ASSERT_TRUE(ToCustomers(a) && ToCustomers(b));
  a.Keys({"Down", "Down"});  // the bar on 00003
  b.Keys({"Enter"});
  ASSERT_TRUE(b.Await(kFormTitle));
  ChangeName(b, "RENAMED BY B");
  ASSERT_TRUE(b.AwaitGone(kFormTitle)) << Screen(b);
  b.Keys({"Down", "DC"});  // 00002
  ASSERT_TRUE(b.Await("Press Enter to Delete")) << Screen(b);
  b.Keys({"Enter"});
  ASSERT_TRUE(b.AwaitGone(kFormTitle)) << Screen(b);
  ASSERT_EQ(Customer(dir(), "00002").CUSNO.trimmed(), "");

  EXPECT_FALSE(a.Await("RENAMED BY B", 300)) << "no key, no redraw";
  a.Keys({"NPage"});
  a.Keys({"PPage"});
  ASSERT_TRUE(a.Await("RENAMED BY B")) << Screen(a);
  EXPECT_TRUE(a.AwaitGone(CusName(2))) << Screen(a);
  EXPECT_TRUE(a.Await(CusName(18))) << "a full page: " << Screen(a);
  std::cout << "--- console a after PgDn, PgUp ---\n" << Screen(a);
  // The bar's line 3 now holds 00004, and Enter opens it.
  a.Keys({"Enter"});
  ASSERT_TRUE(a.Await(kFormTitle));
  EXPECT_TRUE(a.Await("00004")) << Screen(a);
  a.Keys({"Escape"});
  ASSERT_TRUE(a.AwaitGone(kFormTitle)) << Screen(a);

  b.Keys({"Down", "Enter"});
  ASSERT_TRUE(b.Await(kFormTitle));
  ChangeName(b, "ONE MORE BY B");
  ASSERT_TRUE(b.AwaitGone(kFormTitle)) << Screen(b);
  a.Keys({"C-PPage"});
  ASSERT_TRUE(a.Await("ONE MORE BY B")) << Screen(a);
  LeaveFromTable(a);
  LeaveFromTable(b);
}

// The single-account inquiry likewise: console b changes one of the
// customer's entries and deletes another; console a's list shows both after
// PgDn and PgUp, and Enter on its bar opens the entry shown there.
TEST_F(SharedFolder, TheSingleAccountInquiryShowsWhatTheOtherConsoleSaved) {
  // Customer 00001 gets every third charge: 20 entries in date order,
  // amounts 10.00, 13.00, 16.00 ... 58.00, 11.00, 14.00, 17.00.
  SeedBasic(/*customers=*/3, /*charges=*/60);
  TolvaApp a(dir()), b(dir());
  ASSERT_TRUE(a.ToMainMenu() && b.ToMainMenu());
  for (TolvaApp* app : {&a, &b}) {
    app->Keys({"s", "s", "Enter"});
    ASSERT_TRUE(app->Await("Account Number:"));
    app->Enter("00001");
    ASSERT_TRUE(app->Await("NAME " + CusName(1))) << Screen(*app);
  }
  a.Keys({"Down", "Down"});  // the bar on the third entry
  b.Keys({"Enter"});         // the first entry's charge form
  ASSERT_TRUE(b.Await("Record will be Changed")) << Screen(b);
  b.Keys({"Enter", "Enter", "C-Home"});  // date, account: to the reference
  b.Type("CHGBYB");
  b.Keys({"C-j"});  // checks the fields: the description's table opens
  ASSERT_TRUE(b.Await("DESCRIPTIONS")) << Screen(b);
  b.Keys({"Enter"});  // SALE again
  ASSERT_TRUE(b.AwaitGone("DESCRIPTIONS")) << Screen(b);
  if (b.Await("Record will be Changed", 300)) b.Keys({"C-j"});
  ASSERT_TRUE(b.AwaitGone("Record will be Changed")) << Screen(b);
  ASSERT_TRUE(b.Await("CHGBYB")) << Screen(b);
  b.Keys({"Down", "DC"});  // the second entry, 13.00
  ASSERT_TRUE(b.Await("Press Enter to Delete")) << Screen(b);
  b.Keys({"Enter"});
  ASSERT_TRUE(b.AwaitGone("13.00")) << Screen(b);

  a.Keys({"NPage"});
  a.Keys({"PPage"});
  ASSERT_TRUE(a.Await("CHGBYB")) << Screen(a);
  EXPECT_TRUE(a.AwaitGone("13.00")) << Screen(a);
  EXPECT_TRUE(a.Await("14.00")) << "a full page: " << Screen(a);
  std::cout << "--- console a's inquiry after PgDn, PgUp ---\n" << Screen(a);
  a.Keys({"Enter"});  // line 3: now the fourth entry, 19.00
  ASSERT_TRUE(a.Await("Record will be Changed")) << Screen(a);
  std::string amount;
  for (const std::string& line : a->Lines())
    if (line.find("  Amount ") != std::string::npos) amount = line;
  EXPECT_NE(amount.find("19.00"), std::string::npos) << Screen(a);
  a.Keys({"Escape"});
  ASSERT_TRUE(a.AwaitGone("Record will be Changed")) << Screen(a);
  for (TolvaApp* app : {&a, &b}) {
    app->Keys({"Escape"});
    ASSERT_TRUE(app->Await("MAIN MENU")) << Screen(*app);
    ASSERT_TRUE(app->Quit());
  }
}

}  // namespace
}  // namespace tolva::e2e
