// The summary and the aging as of a past date, as a person runs them: the
// items the posting history shows a later run paid off, reduced or
// credited are as they were before it; a run taken back changes nothing;
// and the files are left exactly as they are.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "base/day_number.h"
#include "commands/command_test_util.h"
#include "platform/folder_lock_file.h"
#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva::testing {
namespace {

std::vector<std::string> DataFiles(const ScratchDir& dir) {
  std::vector<std::string> out;
  for (const char* name : {"RECVABLE.DAT", "PAYMNTS.DAT", "POSTINGS.DAT"})
    out.push_back(ReadWholeFile(dir.Path(name)));
  return out;
}

std::string Tolva(const std::vector<std::string>& args, const ScratchDir& dir) {
  const CommandResult r = RunTolva(args, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return r.out;
}

// Charges dated in January 1990 and payments entered then, posted on
// 1 March: C0001's 143.32 pays 89.95 and 33.33 off and leaves a credit of
// -20.04 dated 11 January; C0002's 100.07 reduces 143.32 to 43.25. C0003's
// 0.07 is not touched. What the summary and the aging print before the run
// is kept.
struct Folder {
  Folder() {
    {
      FilesContext f(dir.path());
      AddItems(f.ctx, {Item("C0001", kTestToday, 89.95, "INV-1"),
                       Item("C0001", kTestToday + 1, 33.33, "INV-2"),
                       Item("C0002", kTestToday, 143.32, "INV-3"),
                       Item("C0003", kTestToday + 5, 0.07, "INV-4")});
      AddPayments(f.ctx, {Payment("C0001", kTestToday + 10, 143.32, "CHECK 12"),
                          Payment("C0002", kTestToday + 20, 100.07, "CASH")});
    }
    summary_before = Tolva({"print", "summary", "-o", "-"}, dir);
    aging_before = Tolva({"aging", "--as-of", kBefore, "-o", "-"}, dir);
    aging_csv_before = Tolva({"aging", "--csv", "--as-of", kBefore}, dir);
    FilesContext f(dir.path(), DayNumber(1990, 3, 1));
    APLYPMT(f.ctx);
  }
  static constexpr const char* kBefore = "1990-02-15";
  ScratchDir dir;
  std::string summary_before, aging_before, aging_csv_before;
};

TEST(AsOf, BeforeARunGivesTheBalancesFromBeforeItAndOnOrAfterItTodays) {
  Folder folder;
  const std::vector<std::string> files = DataFiles(folder.dir);
  const std::string summary_now = Tolva({"print", "summary", "-o", "-"}, folder.dir);
  ASSERT_NE(summary_now, folder.summary_before);

  EXPECT_EQ(Tolva({"print", "summary", "--as-of", Folder::kBefore, "-o", "-"}, folder.dir),
            folder.summary_before);
  EXPECT_EQ(Tolva({"aging", "--as-of", Folder::kBefore, "-o", "-"}, folder.dir),
            folder.aging_before);
  EXPECT_EQ(Tolva({"aging", "--csv", "--as-of", Folder::kBefore}, folder.dir),
            folder.aging_csv_before);
  EXPECT_EQ(folder.aging_csv_before,
            "CUSNO,NAME,CURRENT,31-60,61-90,OVER 90,TOTAL\r\n"
            "C0001,ACCOUNT,0.00,123.28,0.00,0.00,123.28\r\n"
            "C0002,ACCOUNT,0.00,143.32,0.00,0.00,143.32\r\n"
            "C0003,ACCOUNT,0.00,0.07,0.00,0.00,0.07\r\n");

  // On the day of the run and after it: the items as they are.
  for (const char* day : {"1990-03-01", "1990-03-02"}) {
    EXPECT_EQ(Tolva({"print", "summary", "--as-of", day, "-o", "-"}, folder.dir), summary_now)
        << day;
    EXPECT_EQ(Tolva({"aging", "--csv", "--as-of", day}, folder.dir),
              "CUSNO,NAME,CURRENT,31-60,61-90,OVER 90,TOTAL\r\n"
              "C0001,PAYER,0.00,-20.04,0.00,0.00,-20.04\r\n"
              "C0002,ACCOUNT,0.00,43.25,0.00,0.00,43.25\r\n"
              "C0003,ACCOUNT,0.00,0.07,0.00,0.00,0.07\r\n")
        << day;
  }
  EXPECT_EQ(DataFiles(folder.dir), files);
}

TEST(AsOf, LeavesOutItemsDatedAfterTheDay) {
  Folder folder;
  // On 5 January: C0003's charge of the 6th was not made yet; C0001's two
  // and C0002's were open in full.
  const std::string csv = Tolva({"aging", "--csv", "--as-of", "1990-01-05"}, folder.dir);
  EXPECT_EQ(csv,
            "CUSNO,NAME,CURRENT,31-60,61-90,OVER 90,TOTAL\r\n"
            "C0001,ACCOUNT,123.28,0.00,0.00,0.00,123.28\r\n"
            "C0002,ACCOUNT,143.32,0.00,0.00,0.00,143.32\r\n");
  const std::string summary =
      Tolva({"print", "summary", "--as-of", "1990-01-05", "-o", "-"}, folder.dir);
  EXPECT_NE(summary.find("PERIOD TOTAL            266.60"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("C0003"), std::string::npos) << summary;
}

TEST(AsOf, ARunTakenBackIsLeftOut) {
  Folder folder;
  Tolva({"undo-posting"}, folder.dir);
  EXPECT_EQ(Tolva({"print", "summary", "--as-of", Folder::kBefore, "-o", "-"}, folder.dir),
            folder.summary_before);
  EXPECT_EQ(Tolva({"aging", "--csv", "--as-of", Folder::kBefore}, folder.dir),
            folder.aging_csv_before);
}

// A date of its own rewinds the items in a copy of the files, so it is a
// read like any other: it runs while a posting run holds the folder, prints
// what it printed before the run, and leaves no copy behind.
TEST(AsOf, RunsBesideTheConsoleAsARead) {
  Folder folder;
  FileFolderLock console;  // as a console's posting run holds it
  ASSERT_EQ(console.Acquire(folder.dir.path(), "posting payments").state,
            FolderLockResult::State::kHeld);
  const std::vector<std::string> files = DataFiles(folder.dir);
  const ScratchDir tmp;
  struct Case {
    std::vector<std::string> args;
    std::string expect;
  };
  const Case dated[] = {
      {{"print", "summary", "--as-of", Folder::kBefore, "-o", "-"}, folder.summary_before},
      {{"aging", "--as-of", Folder::kBefore, "-o", "-"}, folder.aging_before},
      {{"aging", "--csv", "--as-of", Folder::kBefore}, folder.aging_csv_before}};
  for (const Case& c : dated) {
    const CommandResult r = RunTolva(c.args, folder.dir.path(), {"TMPDIR=" + tmp.path().string()});
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_EQ(r.err, "") << c.args[0];
    EXPECT_EQ(r.out, c.expect) << c.args[0];
  }
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path()));
  EXPECT_EQ(DataFiles(folder.dir), files);
}

TEST(AsOf, OnlyTheSummaryOfThePrintoutsTakesADate) {
  ScratchDir dir;
  FillSampleFolder(dir.path());
  const CommandResult r = RunTolva({"print", "detailed", "--as-of", "1990-01-05"}, dir.path());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("--as-of does not apply to detailed"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace tolva::testing
