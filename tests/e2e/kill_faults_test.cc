// The real program killed (SIGKILL) at random moments: while the charge form
// adds one charge after another, and while a large posting run is under
// way (terminated by SIGTERM, too). On the next start nothing the screen showed as written may be
// missing, and a posting is either not done at all or done completely; the
// activity journal is whole with the files either way.
// The seed of the random moments is printed; TOLVA_KILL_SEED repeats a run.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <set>
#include <thread>

#include "tests/e2e/data_check.h"
#include "tests/e2e/fault_fixture.h"
#include "tests/e2e/key_order_check.h"
#include "testing/journal_dump.h"

namespace tolva::e2e {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

unsigned KillSeed() {
  const char* fixed = std::getenv("TOLVA_KILL_SEED");
  unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10))
                        : static_cast<unsigned>(Clock::now().time_since_epoch().count());
  std::printf("kill seed %u (TOLVA_KILL_SEED=%u repeats it)\n", seed, seed);
  return seed;
}

// Starts the program on `dir` again after a kill: it must come up, and
// leave with Quit.
void Restart(const std::string& dir) {
  TolvaApp app(dir);
  ASSERT_TRUE(app.ok());
  ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
  EXPECT_TRUE(app.Quit()) << app->Capture();
}

constexpr int kCharges = 400;

std::string Amount(int i) { return std::to_string(i % 90 + 1) + ".50"; }

TEST_F(FaultTest, KilledWhileAddingChargesLosesNothingTheScreenShowed) {
  std::mt19937 rng(KillSeed());
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    NewDir();
    SeedBasic(/*customers=*/kCharges, /*charges=*/3);
    const Records before = ReadRecords(dir());
    std::set<int> shown;
    const int target = std::uniform_int_distribution<int>(5, kCharges - 10)(rng);
    const int extra_ms = std::uniform_int_distribution<int>(0, 40)(rng);
    {
      TolvaApp app(dir());
      ASSERT_TRUE(app.ok());
      ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
      ASSERT_TRUE(app.Choose('c', 0, "CHARGES BY DATE"));
      // Charge i is for customer i: each new one is the last in date order,
      // so the table shows it. The keys go out ten charges at a time, kept a
      // little ahead of the program; the kill comes a moment after the table
      // first shows the charge chosen for this round.
      const auto give_up = Clock::now() + std::chrono::seconds(60);
      int sent = 0;
      for (;;) {
        std::set<int> now = RefsShown(app->Capture(), &Amount);
        const int last = now.empty() ? 0 : *now.rbegin();
        if (last >= target) break;
        ASSERT_LT(Clock::now(), give_up) << "charge " << target << " never showed\n"
                                         << app->Capture();
        if (sent < kCharges && sent - last < 30) {
          std::vector<std::string> keys;
          for (int i = sent + 1; i <= sent + 10; ++i) {
            std::vector<std::string> one =
                ChargeKeys(CusNo(i), "R" + std::to_string(i), Amount(i));
            keys.insert(keys.end(), one.begin(), one.end());
          }
          app->SendKeys(keys);
          sent += 10;
        } else {
          std::this_thread::sleep_for(milliseconds(5));
        }
      }
      std::this_thread::sleep_for(milliseconds(extra_ms));
      shown = RefsShown(app->Capture(), &Amount);
      app->Kill(SIGKILL);
      ASSERT_TRUE(app->WaitForExit());
      EXPECT_EQ(app->ExitStatus(), 128 + SIGKILL);
    }
    Restart(dir());
    // The journal holds each charge the file holds, and no other.
    EXPECT_EQ(testing::ReplayFindings(dir()), "");
    const Records got = ReadRecords(dir());
    // The charges in the file are R1..Rk, each as it was typed.
    const int written = static_cast<int>(got.rec.size() - before.rec.size());
    std::vector<RecRecord> added;
    for (int i = 1; i <= written; ++i) {
      added.push_back(testing::Item(CusNo(i), TodayDayNumber(), std::stod(Amount(i)),
                                    "R" + std::to_string(i), "SALE", CusName(i)));
    }
    const Records want = WithAddedCharges(before, got, added);
    EXPECT_TRUE(SameRecords(want, got));
    for (int ref : shown) EXPECT_LE(ref, written) << "R" << ref << " was shown, then lost";
    std::printf("round %d: killed %d ms after R%d showed: %zu charges on the last screen, %d in "
                "the file\n",
                round, extra_ms, target, shown.size(), written);
    EXPECT_TRUE(KeysAgree(dir()));
  }
}

TEST_F(FaultTest, KilledWhilePostingLeavesTheFilesBeforeOrAfter) {
  const unsigned seed = KillSeed();
  std::mt19937 rng(seed);
  SeedLedger(15000, seed);
  testing::ScratchDir original;
  CopyFiles(dir(), original.path());
  const Records before = ReadRecords(original.path());

  // The reference: the same files posted to the end.
  double run_ms = 0;
  {
    TolvaApp app(dir());
    ASSERT_TRUE(app.ok());
    ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
    ASSERT_TRUE(app.ToApplyPayments()) << app->Capture();
    const auto start = Clock::now();
    app->SendKey("Enter");
    ASSERT_TRUE(app.WaitForPostingDone(120000)) << app->Capture();
    run_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    app->SendKey("Escape");
    ASSERT_TRUE(app->WaitForText("MAIN MENU"));
    EXPECT_TRUE(app.Quit());
  }
  const Records after = ReadRecords(dir());
  ASSERT_NE(after.pay.size(), before.pay.size()) << "nothing was posted";
  EXPECT_TRUE(PostingConserves(before, after));
  std::printf("posting %zu payments against %zu items took %.0f ms\n", before.pay.size(),
              before.rec.size(), run_ms);

  int untouched = 0, posted = 0;
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    NewDir();
    CopyFiles(original.path(), dir());
    const int delay = std::uniform_int_distribution<int>(0, static_cast<int>(run_ms * 1.1))(rng);
    {
      TolvaApp app(dir());
      ASSERT_TRUE(app.ok());
      ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
      ASSERT_TRUE(app.ToApplyPayments()) << app->Capture();
      app->SendKey("Enter");
      std::this_thread::sleep_for(milliseconds(delay));
      // Terminated now and then instead: the program then ends at once too.
      const int signal = round % 3 == 2 ? SIGTERM : SIGKILL;
      app->Kill(signal);
      ASSERT_TRUE(app->WaitForExit());
      EXPECT_EQ(app->ExitStatus(), 128 + signal);
    }
    Restart(dir());
    // The journal has the run exactly when the files do.
    EXPECT_EQ(testing::ReplayFindings(dir()), "");
    const Records got = ReadRecords(dir());
    if (got == before) {
      ++untouched;
    } else if (got == after) {
      ++posted;
    } else {
      ADD_FAILURE() << "killed after " << delay << " ms: half posted\nagainst the files before: "
                    << SameRecords(before, got).message()
                    << "\nagainst the files posted: " << SameRecords(after, got).message();
    }
    EXPECT_TRUE(KeysAgree(dir()));
  }
  std::printf("killed runs: %d untouched, %d fully posted\n", untouched, posted);
}

}  // namespace
}  // namespace tolva::e2e
