// Random keys through every screen of the real program, over files with a
// few of everything; afterwards every key must agree with the records and a
// posting run (started here) must move exactly the posted payments out of
// the balances.
//
// The run is split in shards that ctest runs side by side. Together they
// last TOLVA_FUZZ_SECONDS (120 by default); TOLVA_FUZZ_SEED fixes the seed
// (shard k uses seed + k). A run that fails prints its seed and its number
// of batches: add it to the fixed runs below.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "testing/files_context.h"
#include "testing/records.h"
#include "tests/e2e/data_check.h"
#include "tests/e2e/key_fuzzer.h"
#include "tests/e2e/key_order_check.h"
#include "tests/e2e/tolva_app.h"

namespace tolva::e2e {
namespace {

constexpr int kShards = 4;

double EnvNumber(const char* name, double fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::strtod(v, nullptr) : fallback;
}

// Twelve customers with charges, credits and payments (some below 1),
// three descriptions and two company formats.
void SeedForRandomRun(const std::string& dir) {
  Seed(dir, [](Store& s) {
    for (const char* d : {"SALE", "CHECK", "SERVICE"}) AddDescription(s, d);
    for (int c = 1; c <= 12; ++c) {
      char no[8];
      std::snprintf(no, sizeof no, "%05d", c);
      const std::string name = "CUSTOMER NUMBER " + std::to_string(c);
      AddCustomer(s, no, name);
      for (int i = 0; i < c % 5; ++i) {
        AddCharge(s, testing::Item(no, TodayDayNumber() - 40 * i - c,
                                   i == 3 ? -12.5 : 20.0 * (i + 1) + c, "INV" + std::to_string(i),
                                   "SALE", name));
      }
      if (c % 3 == 0) {
        AddPayment(s, testing::Payment(no, TodayDayNumber() - 2, c == 9 ? 0.75 : 15.0 * c,
                                       "CHECK", name));
      }
    }
    for (const char* no : {"01", "02"}) {
      s.CON = ConRecord{};
      s.CON.CONO = no;
      s.CON.FORMDSC = "STATEMENT";
      s.CON.NAME = "SPRINGFIELD SUPPLY";
      s.files.CON().Add();
      EXPECT_EQ(s.files.ErrorCode(), 0);
    }
  });
}

// A run over fresh files, then the checks of what it left.
void RunAndCheck(const FuzzLimits& limits, const std::string& label) {
  testing::ScratchDir dir;
  SeedForRandomRun(dir.path());
  const Records seeded = ReadRecords(dir.path());
  const FuzzOutcome out = RunRandomKeys(dir.path(), limits);
  std::string screens;
  for (const std::string& s : out.screens) screens += " [" + s + "]";
  std::printf("%s: seed %u, %ld keys in %d batches over %d starts, %zu screens:%s\n",
              label.c_str(), limits.seed, out.keys_sent, out.batches, out.starts,
              out.screens.size(), screens.c_str());
  ASSERT_TRUE(out.failure.empty()) << out.failure << "\nRepeat it as a fixed case: seed "
                                   << limits.seed << ", " << out.batches << " batches.";

  EXPECT_TRUE(KeysAgree(dir.path()));
  const Records before = ReadRecords(dir.path());
  std::printf("%s: the files hold %zu charges, %zu payments, %zu customers, %zu descriptions, "
              "%zu formats (seeded: %zu, %zu, 12, 3, 2)\n",
              label.c_str(), before.rec.size(), before.pay.size(), before.cus.size(),
              before.des.size(), before.con.size(), seeded.rec.size(), seeded.pay.size());
  {
    TolvaApp app(dir.path());
    ASSERT_TRUE(app.ok());
    ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
    ASSERT_TRUE(app.ApplyPayments()) << app->Capture();
    EXPECT_TRUE(app.Quit()) << app->Capture();
  }
  const Records after = ReadRecords(dir.path());
  EXPECT_TRUE(PostingConserves(before, after));
  EXPECT_TRUE(KeysAgree(dir.path()));
}

class RandomKeysTest : public ::testing::TestWithParam<int> {};

TEST_P(RandomKeysTest, ProgramHoldsUpAndKeepsItsFilesWhole) {
  static const unsigned base = static_cast<unsigned>(EnvNumber(
      "TOLVA_FUZZ_SEED",
      static_cast<double>(std::chrono::system_clock::now().time_since_epoch().count() % 1000000)));
  FuzzLimits limits;
  limits.seed = base + static_cast<unsigned>(GetParam());
  limits.seconds = EnvNumber("TOLVA_FUZZ_SECONDS", 120) / kShards;
  RunAndCheck(limits, "random keys, shard " + std::to_string(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomKeysTest, ::testing::Range(0, kShards));

// Fixed runs: the same keys in every build. A seed that ever failed goes
// here with its number of batches and the fault it found.
struct FixedRun {
  unsigned seed;
  int batches;
  const char* why;
};

constexpr FixedRun kFixedRuns[] = {
    {101, 60, "a run that passes through most screens, kept as a baseline"},
};

TEST(RandomKeysFixed, KnownRunsHoldUp) {
  for (const FixedRun& run : kFixedRuns) {
    SCOPED_TRACE(run.why);
    FuzzLimits limits;
    limits.seed = run.seed;
    limits.max_batches = run.batches;
    limits.seconds = 600;
    RunAndCheck(limits, "fixed random keys");
  }
}

}  // namespace
}  // namespace tolva::e2e
