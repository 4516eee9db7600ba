// The real program and its terminal: the terminal closed (SIGHUP) or the
// program terminated (SIGTERM) on a menu, on a form holding typed data and
// on a table; a terminal smaller than 80x25; a resize while it runs; a
// locale without UTF-8.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "terminal/terminal.h"
#include "tests/e2e/data_check.h"
#include "tests/e2e/fault_fixture.h"
#include "tests/e2e/key_order_check.h"

namespace tolva::e2e {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The process `pid` has ended (gone, or a zombie) within the timeout.
bool ProcessEnds(int pid, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    size_t paren = text.rfind(')');
    if (!stat || paren == std::string::npos || text.compare(paren + 2, 1, "Z") == 0) return true;
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// A child of `pid`, or 0: from the kernel's list of children where it
// keeps one, else by looking for a process whose parent it is.
int ChildOf(int pid) {
  const std::string p = std::to_string(pid);
  std::ifstream children("/proc/" + p + "/task/" + p + "/children");
  int child = 0;
  if (children >> child) return child;
  for (const auto& e : fs::directory_iterator("/proc")) {
    std::ifstream stat(e.path() / "stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    size_t paren = text.rfind(')');
    int ppid = 0;
    char state = 0;
    if (paren != std::string::npos &&
        std::sscanf(text.c_str() + paren + 1, " %c %d", &state, &ppid) == 2 && ppid == pid) {
      return std::atoi(e.path().filename().c_str());
    }
  }
  return 0;
}

// Where a signal finds the program: the keys from the main menu, and what
// then shows.
struct Place {
  const char* what;
  std::vector<std::string> keys;
  const char* shows;
};

const Place kPlaces[] = {
    {"the main menu", {}, "MAIN MENU"},
    {"the charge form holding typed data",
     {"Enter", "Insert", "Enter", "00002", "Enter", "UNSAVED"},
     "UNSAVED"},
    {"the customers table", {"a", "Enter", "Down"}, "CUSTOMERS"},
};

class SignalTest : public FaultTest {
 protected:
  // Adds the charge SAVED through the form and goes back to the main menu.
  void SaveOneCharge(TolvaApp& app) {
    ASSERT_TRUE(app.Choose('c', 0, "CHARGES BY DATE"));
    app->SendKeys(ChargeKeys(CusNo(1), "SAVED", "5.00"));
    ASSERT_TRUE(app->WaitForText("SAVED   ")) << app->Capture();
    app->SendKey("C-]");
    ASSERT_TRUE(app->WaitForText("Charges by Account")) << app->Capture();
  }
  void GoTo(TolvaApp& app, const Place& place) {
    app->SendKeys(place.keys);
    ASSERT_TRUE(app->WaitForText(place.shows)) << app->Capture();
  }
  // Fresh files with a few of everything; their records.
  Records FreshFiles() {
    NewDir();
    SeedBasic(/*customers=*/5, /*charges=*/3);
    return ReadRecords(dir());
  }
  // The seeded records and SAVED, nothing else.
  void ExpectOnlyTheSavedCharge(const Records& before) {
    const Records got = ReadRecords(dir());
    EXPECT_TRUE(SameRecords(
        WithAddedCharges(before, got,
                         {testing::Item(CusNo(1), TodayDayNumber(), 5, "SAVED", "SALE",
                                        CusName(1))}),
        got));
    EXPECT_TRUE(KeysAgree(dir()));
  }
};

TEST_F(SignalTest, TerminatedProgramRestoresTheTerminalAndLosesNothing) {
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.what);
    const Records before = FreshFiles();
    AppOptions options;
    // A shell that goes on after the program, so the terminal's state can
    // be read, and tried, once the program has ended.
    options.prefix = {"sh", "-c", "\"$0\"; echo \"ended with $?\"; exec cat"};
    TolvaApp app(dir(), options);
    ASSERT_TRUE(app.ok());
    ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
    SaveOneCharge(app);
    GoTo(app, place);
    const int pid = ChildOf(app->Pid());
    ASSERT_GT(pid, 0);
    kill(pid, SIGTERM);
    ASSERT_TRUE(app->WaitForText("ended with 143")) << app->Capture();
    EXPECT_EQ(app->Display("#{alternate_on} #{cursor_flag} #{keypad_flag} #{keypad_cursor_flag}"),
              "0 1 0 0");
    // Keys come as plain characters again: with extended keys still on,
    // C-Enter would come out as ^[[13;5u.
    app->SendKeys({"C-Enter", "o", "k", "Enter"});
    EXPECT_TRUE(app->WaitForText("ok")) << app->Capture();
    EXPECT_EQ(app->Capture().find("13;5u"), std::string::npos) << app->Capture();
    ExpectOnlyTheSavedCharge(before);
  }
}

TEST_F(SignalTest, ClosedTerminalEndsTheProgramAndLosesNothing) {
  for (const Place& place : kPlaces) {
    SCOPED_TRACE(place.what);
    const Records before = FreshFiles();
    {
      TolvaApp app(dir());
      ASSERT_TRUE(app.ok());
      ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
      SaveOneCharge(app);
      GoTo(app, place);
      const int pid = app->Pid();
      app->Tmux({"kill-window", "-t", "app"});  // the terminal goes: SIGHUP
      EXPECT_TRUE(ProcessEnds(pid, 5000)) << "still running after its terminal closed";
    }
    TolvaApp again(dir());
    ASSERT_TRUE(again.ToMainMenu()) << again->Capture();
    EXPECT_TRUE(again.Quit());
    ExpectOnlyTheSavedCharge(before);
  }
}

TEST_F(FaultTest, TerminalSmallerThan80x25ShowsTheMessageUntilResized) {
  SeedBasic(/*customers=*/5, /*charges=*/3);
  const std::string message = kTooSmallMessage;
  for (auto [cols, rows] : {std::pair{79, 25}, {80, 24}, {40, 12}}) {
    SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows));
    AppOptions options;
    options.cols = cols;
    options.rows = rows;
    TolvaApp app(dir(), options);
    ASSERT_TRUE(app.ok());
    ASSERT_TRUE(app->WaitForText(message.substr(0, cols))) << app->Capture();
    // (Keys typed meanwhile are not checked: whether they come before or
    // after the resize is not something the program can tell.)
    app->Resize(80, 25);
    ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
    EXPECT_TRUE(app.Quit());
  }
}

TEST_F(FaultTest, ResizedWhileRunningDrawsTheSameScreenAgain) {
  SeedBasic(/*customers=*/5, /*charges=*/3);
  TolvaApp app(dir());
  ASSERT_TRUE(app.ok());
  ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
  ASSERT_TRUE(app.Choose('c', 0, "CHARGES BY DATE"));
  app->SendKeys({"Insert", "Enter", "0000"});
  ASSERT_TRUE(app->WaitForText("Acct No.  0000")) << app->Capture();
  const auto cells = app->CaptureCells();
  const TmuxCursor cursor = app->Cursor();

  // Larger: the screen at the top left; smaller: the message; then back.
  app->Resize(100, 30);
  ASSERT_TRUE(app->WaitForText("Acct No.  0000")) << app->Capture();
  auto large = app->CaptureCells();
  for (int r = 0; r < 25; ++r) {
    large[r].resize(80);
    EXPECT_EQ(large[r], cells[r]) << "row " << r + 1 << "\n" << app->Capture();
  }
  app->Resize(70, 20);
  ASSERT_TRUE(app->WaitForText(std::string(kTooSmallMessage).substr(0, 48))) << app->Capture();
  app->Resize(80, 25);
  ASSERT_TRUE(app->WaitForText("Acct No.  0000")) << app->Capture();
  EXPECT_EQ(app->CaptureCells(), cells) << app->Capture();
  EXPECT_EQ(app->Cursor().x, cursor.x);
  EXPECT_EQ(app->Cursor().y, cursor.y);
  EXPECT_EQ(app->Cursor().visible, cursor.visible);

  // The form goes on where it was.
  app->SendKeys({"1", "Enter", "RESIZED", "Enter", "Enter", "2.00", "Enter"});
  ASSERT_TRUE(app->WaitForText("RESIZED  ")) << app->Capture();
  app->SendKey("C-]");
  ASSERT_TRUE(app->WaitForText("Charges by Account")) << app->Capture();
  EXPECT_TRUE(app.Quit());
}

TEST_F(FaultTest, LocaleWithoutUtf8StillDrawsTheFrames) {
  SeedBasic(/*customers=*/5, /*charges=*/3);
  AppOptions options;
  options.env = {"LC_ALL=C"};
  TolvaApp app(dir(), options);
  ASSERT_TRUE(app.ok());
  ASSERT_TRUE(app->WaitForText("Press ENTER to continue")) << app->Capture();
  EXPECT_EQ(app->Line(2).rfind(" ╔═══", 0), 0u) << app->Capture();
  EXPECT_NE(app->Line(4).find("▀▀█▀▀ █▀▀▀█ █"), std::string::npos) << app->Capture();
  ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
  EXPECT_NE(app->Capture().find("╔══════════════════════════════════════════╗"), std::string::npos)
      << app->Capture();
  EXPECT_NE(app->Capture().find("╠══════════════════════════════════════════╣"), std::string::npos)
      << app->Capture();
  EXPECT_TRUE(app.Quit());
}

}  // namespace
}  // namespace tolva::e2e
