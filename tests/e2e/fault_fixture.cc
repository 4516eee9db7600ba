/*
 * Prepares data folders for tests in which the program is made to fail, and checks what it leaves
 * behind. A test seeds a folder, may move it to a small memory disk, and notes the files' bytes
 * before the run. Afterwards it checks the halt on the screen, the report file and the data files.
 * The seeded records follow fixed patterns or a given seed, so a failing case can be repeated.
 */
#include "tests/e2e/fault_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>

#include "tests/e2e/data_check.h"

namespace tolva::e2e {
namespace {

constexpr char kEarlierReport[] = "an earlier report\n";

}  // namespace

// Padded to five digits, so 7 gives "00007", the width RefsShown looks for on the screen.
std::string CusNo(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%05d", i);
  return buf;
}

std::string CusName(int i) { return "CUSTOMER " + CusNo(i); }

std::set<int> RefsShown(const std::string& screen, std::string (*amount_of)(int)) {
  static const std::regex kRow(
      "[ \\d]\\d/\\d\\d/\\d\\d (\\d{5}) CUSTOMER (\\d{5}) +R(\\d+) +SALE +(\\d+\\.\\d\\d) ");
  std::set<int> refs;
  for (std::sregex_iterator it(screen.begin(), screen.end(), kRow), end; it != end; ++it) {
    const int n = std::stoi((*it)[3]);
    // A row counts only if all its parts belong to the same n: R7 must stand with 00007, CUSTOMER
    // 00007 and amount_of(7). A row that mixes two charges is left out, and one shown twice counts
    // once.
    if ((*it)[1] == CusNo(n) && (*it)[2] == CusNo(n) && (*it)[4] == amount_of(n)) refs.insert(n);
  }
  return refs;
}

SmallDisk::SmallDisk(uintmax_t kilobytes) {
  const std::string mount = "mount -t tmpfs -o size=" + std::to_string(kilobytes) + "k tmpfs " +
                            path_ + " 2>/dev/null";
  // Mounting needs privileges the test may not have, so failure is only noted in ok_ for the
  // caller to ask about.
  ok_ = std::system(mount.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // A busy disk stays mounted; the folder under it then outlives the test.
  if (ok_ && std::system(("umount " + path_).c_str()) != 0) return;
}

bool FaultTest::MoveToSmallDisk(int free_kb) {
  uintmax_t used = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir())) {
    used += std::filesystem::file_size(e.path());
  }
  // The size is what the files hold now plus `free_kb`, so seed first: 10500 bytes and 8 give 18k.
  // The room left is approximate, as tmpfs stores files in whole pages.
  auto disk = std::make_unique<SmallDisk>(used / 1024 + free_kb);
  if (!disk->ok()) return false;
  CopyFiles(dir(), disk->path());
  disk_ = std::move(disk);
  return true;
}

void FaultTest::NewDir() {
  disk_.reset();
  scratch_.reset();
  scratch_ = std::make_unique<testing::ScratchDir>();
  ASSERT_FALSE(dir().empty());
}

void FaultTest::SeedBasic(int customers, int charges) {
  const int32_t today = TodayDayNumber();
  Seed(dir(), [&](Store& s) {
    for (int i = 1; i <= customers; ++i) AddCustomer(s, CusNo(i), CusName(i));
    AddDescription(s, "SALE");
    for (int i = 0; i < charges; ++i) {
      // Deals the charges out in turn, so `customers` must be at least 1 when there are charges.
      // With 3 customers, charge 4 goes to customer 2 for 14, dated today - 2896.
      int c = 1 + i % customers;
      AddCharge(s, testing::Item(CusNo(c), today - 2900 + i % 900, 10 + i % 50, "OLD", "SALE",
                                 CusName(c)));
    }
    AddPayment(s, testing::Payment(CusNo(1), today - 1950, 5, "SALE", CusName(1)));
  });
}

void FaultTest::SeedLedger(int customers, unsigned seed) {
  std::mt19937 rng(seed);
  // Each draw moves the generator on, so adding or reordering one changes all the records after it
  // for the same seed.
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  const int32_t today = TodayDayNumber();
  Seed(dir(), [&](Store& s) {
    AddDescription(s, "SALE");
    for (int c = 1; c <= customers; ++c) {
      AddCustomer(s, CusNo(c), CusName(c));
      for (int n = pick(0, 5); n > 0; --n) {
        // About one charge in nine is a credit, from -1.00 to -50.00; the others run from 1.00 to
        // 400.00.
        int cents = pick(0, 8) == 0 ? -pick(100, 5000) : pick(100, 40000);
        AddCharge(s, testing::Item(CusNo(c), today - 1900 + pick(0, 400), cents / 100.0, "INV",
                                   "SALE", CusName(c)));
      }
      if (pick(0, 2) == 0) {
        // About one payment in ten is below 1.00, the kind PostingConserves expects to stay in the
        // file.
        int cents = pick(0, 9) == 0 ? pick(0, 99) : pick(100, 60000);
        AddPayment(s, testing::Payment(CusNo(c), today - 1400, cents / 100.0, "CHECK", CusName(c)));
      }
    }
  });
}

void FaultTest::WriteEarlierReport() {
  std::ofstream(Path("TOLVA.ERR"), std::ios::trunc) << kEarlierReport;
}

void FaultTest::ExpectReportAppended(const std::string& text) {
  const std::string report = ReadFileBytes(Path("TOLVA.ERR"));
  EXPECT_EQ(report.rfind(kEarlierReport, 0), 0u) << report;
  // The search starts after the earlier text, leaving out the terminating zero that sizeof counts,
  // so the halt must have been added behind it.
  EXPECT_NE(report.find("Program Halt", sizeof kEarlierReport - 1), std::string::npos) << report;
  EXPECT_NE(report.find(text), std::string::npos) << report;
}

void FaultTest::ExpectFilesAsBefore(const DirBytes& before) {
  DirBytes want = before;
  DirBytes now = ReadDirBytes(dir());
  // The report is appended to, and the lock file holds the id of the last
  // copy that ran: neither is data.
  for (const char* name : {"TOLVA.ERR", "TOLVA.LCK"}) {
    want.erase(name);
    now.erase(name);
  }
  EXPECT_EQ(ChangedFiles(want, now), std::vector<std::string>{}) << "files changed";
}

void FaultTest::ExpectHalt(TolvaApp& app, const std::vector<std::string>& texts) {
  ASSERT_TRUE(app->WaitForText("Program Halt", 15000)) << app->Capture();
  // Captured before Enter is sent, as that key ends the halted program. A missing text does not
  // stop the test here, so the program is still brought to its end.
  const std::string screen = app->Capture();
  for (const std::string& text : texts) {
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  }
  app->SendKey("Enter");
  EXPECT_EQ(app.Finish(), 255) << app->Capture();
}

}  // namespace tolva::e2e
