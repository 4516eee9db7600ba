// One copy of the program per data folder, each copy in a terminal of its
// own: a second copy is refused at the door with one line on a screen it
// leaves alone, while the first works on; a killed copy leaves the folder
// free; of two copies started in the same instant exactly one runs.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/data_check.h"
#include "tests/e2e/fault_fixture.h"

namespace tolva::e2e {
namespace {

namespace fs = std::filesystem;

constexpr int kRefused = 3;

std::string RefusalLine(int pid, const std::string& dir) {
  return "TOL-VA is already running in this folder (process " + std::to_string(pid) +
         "): " + fs::canonical(dir).string();
}

// What the refused copy left in its terminal, from the top of its history
// (tmux puts its own line under the pane's last row, and wrapped lines are
// joined): the one line, and nothing more from the program.
void ExpectRefused(TolvaApp& second, int holder_pid, const std::string& dir) {
  ASSERT_EQ(second.Finish(), kRefused) << second->Capture();
  std::string screen = second->Tmux({"capture-pane", "-p", "-J", "-S", "-", "-t", "app"});
  const size_t dead = screen.find("\nPane is dead");
  ASSERT_NE(dead, std::string::npos) << screen;
  const size_t end = screen.find_last_not_of('\n', dead);
  EXPECT_EQ(screen.substr(0, end + 1), RefusalLine(holder_pid, dir)) << screen;
}

TEST_F(FaultTest, ASecondCopyIsRefusedAndTheFirstStillSaves) {
  SeedBasic(/*customers=*/3, /*charges=*/2);
  TolvaApp first(dir());
  ASSERT_TRUE(first.ok());
  ASSERT_TRUE(first.ToMainMenu()) << first->Capture();
  {
    TolvaApp second(dir());
    ASSERT_TRUE(second.ok());
    ExpectRefused(second, first->Pid(), dir());
  }
  ASSERT_TRUE(first.Choose('c', 0, "CHARGES BY DATE"));
  first->SendKeys(ChargeKeys(CusNo(2), "R2", "89.95"));
  auto amount = [](int) { return std::string("89.95"); };
  bool shown = false;
  for (int tries = 0; tries < 250 && !shown; ++tries) {
    shown = RefsShown(first->Capture(), amount).count(2) > 0;
    if (!shown) usleep(20000);
  }
  ASSERT_TRUE(shown) << first->Capture();
  first->SendKey("Escape");
  ASSERT_TRUE(first->WaitForText("MAIN MENU"));
  ASSERT_TRUE(first.Quit()) << first->Capture();

  const Records got = ReadRecords(dir());
  int saved = 0;
  for (const auto& [recno, r] : got.rec) {
    if (r.REF.trimmed() == "R2" && std::llround(r.AMOUNT * 100) == 8995) ++saved;
  }
  EXPECT_EQ(saved, 1);
}

TEST_F(FaultTest, AKilledCopyLeavesTheFolderFree) {
  {
    TolvaApp first(dir());
    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(first.ToMainMenu()) << first->Capture();
    first->Kill(SIGKILL);
    ASSERT_EQ(first.Finish(), 128 + SIGKILL);
  }
  ASSERT_TRUE(fs::exists(Path("TOLVA.LCK")));  // left behind, and harmless
  TolvaApp next(dir());
  ASSERT_TRUE(next.ok());
  ASSERT_TRUE(next.ToMainMenu()) << next->Capture();
  EXPECT_TRUE(next.Quit()) << next->Capture();
}

// Both copies wait in their terminals for one file to appear and then
// become the program (exec), so they start within microseconds of each
// other; the lock decides, whichever comes first.
TEST_F(FaultTest, OfTwoCopiesStartedTogetherExactlyOneRuns) {
  SeedBasic(/*customers=*/3, /*charges=*/2);
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string go = Path("go");
    fs::remove(go);
    AppOptions options;
    options.prefix = {"sh", "-c", "while [ ! -e \"$GO\" ]; do :; done; exec \"$0\"",};
    options.env = {"GO=" + go};
    TolvaApp a(dir(), options);
    TolvaApp b(dir(), options);
    ASSERT_TRUE(a.ok() && b.ok());
    std::ofstream(go).put('\n');
    // The one refused ends at once; the other shows its title.
    bool a_ended = false, b_ended = false;
    for (int tries = 0; tries < 500 && !a_ended && !b_ended; ++tries) {
      a_ended = a->Dead();
      b_ended = b->Dead();
      if (!a_ended && !b_ended) usleep(10000);
    }
    ASSERT_NE(a_ended, b_ended) << "a:\n" << a->Capture() << "\nb:\n" << b->Capture();
    TolvaApp& runs = a_ended ? b : a;
    TolvaApp& refused = a_ended ? a : b;
    ExpectRefused(refused, runs->Pid(), dir());
    ASSERT_TRUE(runs.ToMainMenu()) << runs->Capture();
    ASSERT_TRUE(runs.Quit()) << runs->Capture();
  }
}

}  // namespace
}  // namespace tolva::e2e
