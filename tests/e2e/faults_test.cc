// Failures the program cannot carry on from, met by the real binary: data
// files that are damaged, cut short, foreign or of another layout, a disk
// that fills up, a read-only directory. Each must end in the "Program Halt"
// box with its text, exit status 255 and the report appended to TOLVA.ERR,
// and leave the files as they were: byte for byte where nothing could be
// written, record by record where earlier writes had gone through.
#include <algorithm>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "tests/e2e/data_check.h"
#include "tests/e2e/fault_fixture.h"
#include "tests/e2e/key_order_check.h"
#include "tests/e2e/sql_files.h"
#include "tests/e2e/tolva_app.h"

namespace tolva::e2e {
namespace {

namespace fs = std::filesystem;

// Overwrites, with random bytes, the first leaf page in key order of the
// index `index`: the page the charges-by-date table reads first.
void DamageFirstLeaf(const std::string& path, const char* index) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* q = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM "
                               "dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY path",
                               -1, &q, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  sqlite3_bind_text(q, 1, index, -1, SQLITE_STATIC);
  ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
  const int64_t page = sqlite3_column_int64(q, 0);
  const int64_t size = sqlite3_column_int64(q, 1);
  sqlite3_finalize(q);
  sqlite3_close(db);
  ASSERT_GT(page, 2) << "a page inside the file";
  std::mt19937 rng(static_cast<unsigned>(page));
  std::string junk(size, '\0');
  for (char& c : junk) c = static_cast<char>(rng());
  std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
  f.seekp((page - 1) * size);
  f.write(junk.data(), size);
}

struct SpoiledFile {
  const char* what;
  const char* file;
  void (*spoil)(const std::string& path);
  const char* text;   // the error text in the box
  bool at_start;      // found at start-up; otherwise when the charges table reads it
};

const SpoiledFile kSpoiled[] = {
    {"random bytes over a page inside", "RECVABLE.DAT",
     [](const std::string& path) { DamageFirstLeaf(path, "TRANDATNDX"); }, "INVALID DATA FILE",
     false},
    {"cut to half its length", "CUSTMERS.DAT",
     [](const std::string& path) { fs::resize_file(path, fs::file_size(path) / 2); },
     "INVALID DATA FILE", true},
    {"another program's database", "PAYMNTS.DAT",
     [](const std::string& path) {
       std::ofstream(path, std::ios::trunc);  // an empty file is an empty database
       EXPECT_TRUE(SqlExec(path, "CREATE TABLE payments(id INTEGER, amount REAL); "
                                 "INSERT INTO payments VALUES (1, 2.5);"));
     },
     "INVALID DATA FILE", true},
    {"a text file", "CONAME.DAT",
     [](const std::string& path) {
       std::ofstream(path, std::ios::trunc) << "01 ACME LETTERHEAD\n02 PLAIN\n";
     },
     "INVALID DATA FILE", true},
    {"a table with another column", "DESCRPTS.DAT",
     [](const std::string& path) {
       EXPECT_TRUE(SqlExec(path, "ALTER TABLE \"DESCRPTS\" ADD COLUMN \"EXTRA\" BLOB"));
     },
     "INVALID RECORD DECLARATION", true},
};

TEST_F(FaultTest, SpoiledDataFileHaltsTheProgramAndStaysAsItWas) {
  for (const SpoiledFile& c : kSpoiled) {
    SCOPED_TRACE(c.what);
    NewDir();
    SeedBasic(/*customers=*/20, /*charges=*/3000);
    c.spoil(Path(c.file));
    WriteEarlierReport();
    const DirBytes before = ReadDirBytes(dir());
    {
      TolvaApp app(dir());
      ASSERT_TRUE(app.ok());
      if (!c.at_start) {
        ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
        app->SendKey("Enter");  // Charges by Date
      }
      ExpectHalt(app, {c.text, std::string("FILE      : ") + c.file});
    }
    ExpectReportAppended(c.text);
    ExpectFilesAsBefore(before);
  }
}

// Adds charges through the form until the program halts. The files must be
// byte for byte as they were before the charge that failed, and hold every
// charge the table showed as added. Charge i is for customer i, so that each
// is the last in date order and the table shows it.
void FillUntilHalt(FaultTest& t, const AppOptions& options, const std::string& expect) {
  t.WriteEarlierReport();
  const Records before = ReadRecords(t.dir());
  int shown = 0;
  DirBytes last_good;  // the files before the charge being added
  {
    TolvaApp app(t.dir(), options);
    ASSERT_TRUE(app.ok());
    ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
    ASSERT_TRUE(app.Choose('c', 0, "CHARGES BY DATE"));
    for (int i = 1; i <= 400; ++i) {
      last_good = ReadDirBytes(t.dir());
      app->SendKeys(ChargeKeys(CusNo(i), "R" + std::to_string(i), "1.25"));
      for (int tries = 0; tries < 500; ++tries) {
        const std::string screen = app->Capture();
        if (screen.find("Program Halt") != std::string::npos) break;
        if (tries % 25 == 24 && app->Dead()) break;
        if (RefsShown(screen, [](int) { return std::string("1.25"); }).count(i)) {
          shown = i;
          break;
        }
        usleep(20000);
      }
      if (shown != i) break;
    }
    ASSERT_LT(shown, 400) << "the disk never filled";
    t.ExpectHalt(app, {expect, "ERROR IN ADD"});
  }
  t.ExpectReportAppended(expect);
  t.ExpectFilesAsBefore(last_good);  // as before the add that failed
  const Records got = ReadRecords(t.dir());
  std::vector<RecRecord> added;
  for (int i = 1; i <= shown; ++i) {
    added.push_back(testing::Item(CusNo(i), TodayDayNumber(), 1.25, "R" + std::to_string(i),
                                  "SALE", CusName(i)));
  }
  const Records want = WithAddedCharges(before, got, added);
  EXPECT_TRUE(SameRecords(want, got));
  EXPECT_TRUE(KeysAgree(t.dir()));
}

TEST_F(FaultTest, FullDiskHaltsWithEverythingAddedBeforeKept) {
  SeedBasic(/*customers=*/400, /*charges=*/3);
  if (!MoveToSmallDisk(28)) GTEST_SKIP() << "no right to mount a file system here";
  FillUntilHalt(*this, {}, "DISK FULL");
}

// The posting run needs more room than the disk has left: it is undone as a
// whole and the files are exactly as they were.
TEST_F(FaultTest, FullDiskWhilePostingHaltsAndLeavesTheFilesAsBefore) {
  SeedLedger(/*customers=*/3000, /*seed=*/11);
  if (!MoveToSmallDisk(64)) GTEST_SKIP() << "no right to mount a file system here";
  WriteEarlierReport();
  const DirBytes before = ReadDirBytes(dir());
  {
    TolvaApp app(dir());
    ASSERT_TRUE(app.ok());
    ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
    ASSERT_TRUE(app.ToApplyPayments()) << app->Capture();
    app->SendKey("Enter");
    ExpectHalt(app, {"DISK FULL"});
  }
  ExpectReportAppended("DISK FULL");
  ExpectFilesAsBefore(before);
}

// A limit on the size of files the program may write (as `ulimit -f`):
// the write past it fails as a failed write (the code shown depends on
// whether the system error survives to the report: DISK FULL or FILE SYSTEM
// ERROR), with the halt box and the files as they were.
TEST_F(FaultTest, FileSizeLimitHaltsWithEverythingAddedBeforeKept) {
  SeedBasic(/*customers=*/400, /*charges=*/3);
  // A little more than the largest file holds now: the limit counts the
  // place written to, not the file's growth, so a limit below a file's
  // size would also refuse the rollback that puts its pages back.
  uintmax_t largest = 0;
  for (const char* name : {"RECVABLE.DAT", "CUSTMERS.DAT", "JOURNAL.DAT"})
    largest = std::max(largest, fs::file_size(Path(name)));
  AppOptions options;
  options.prefix = {"prlimit", "--fsize=" + std::to_string(largest + 8192)};
  FillUntilHalt(*this, options, "ERROR IN ADD");
}

// The directory cannot be written (so no journal can be made), though the
// files and TOLVA.ERR can. Run as an ordinary user: the superuser ignores
// permissions.
TEST_F(FaultTest, ReadOnlyDirectoryHaltsAndChangesNothing) {
  SeedBasic(/*customers=*/20, /*charges=*/3);
  WriteEarlierReport();
  for (const auto& e : fs::directory_iterator(dir())) {
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::group_write |
                                  fs::perms::others_read | fs::perms::others_write);
  }
  AppOptions options;
  if (geteuid() == 0) {
    if (std::system("setpriv --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setpriv";
    options.prefix = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  const DirBytes before = ReadDirBytes(dir());
  fs::permissions(dir(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  {
    TolvaApp app(dir(), options);
    ASSERT_TRUE(app.ok());
    ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
    ASSERT_TRUE(app.Choose('c', 0, "CHARGES BY DATE"));
    app->SendKeys(ChargeKeys(CusNo(1), "RO", "3.00"));
    ExpectHalt(app, {"ACCESS DENIED", "ERROR IN ADD", "FILE      : RECVABLE.DAT"});
  }
  fs::permissions(dir(), fs::perms::owner_all, fs::perm_options::add);
  ExpectReportAppended("ACCESS DENIED");
  ExpectFilesAsBefore(before);
}

}  // namespace
}  // namespace tolva::e2e
