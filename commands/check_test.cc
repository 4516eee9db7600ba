// The check command on files made by the data layer, each fault planted
// with SQLite as another tool would leave it: check names it on a line of
// its own and exits 1 (0 for a warning only); repair mends what it may,
// after which check passes, and leaves the rest, and the files, alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/command_test_util.h"
#include "platform/folder_lock_file.h"

namespace tolva::testing {
namespace {

// Hides the index from one connection, adds a record through another that
// does not know it, and gives the index back: the index then lacks a
// record, as after a crash of a tool that kept no journal.
const char* kIndexHidden =
    "PRAGMA writable_schema = ON;"
    "CREATE TABLE KEEP AS SELECT * FROM sqlite_schema WHERE name = 'TRANDATNDX';"
    "DELETE FROM sqlite_schema WHERE name = 'TRANDATNDX';";
const char* kRowAdded =
    "INSERT INTO RECVABLE (DATE, ACCT, CUSNO, REF, DESC, AMOUNT) "
    "SELECT DATE, ACCT, CUSNO, REF, DESC, 143.32 FROM RECVABLE WHERE RECNO = 1;";
const char* kIndexBack =
    "PRAGMA writable_schema = ON;"
    "INSERT INTO sqlite_schema SELECT * FROM KEEP; DROP TABLE KEEP;";

struct Fault {
  const char* name;
  const char* file;
  std::vector<std::string> sql;  // each run on a connection of its own
  std::string line;              // the finding, as check prints it
  int status;                    // of check
  bool mendable;
};

const std::vector<Fault>& Faults() {
  static const std::vector<Fault> faults = {
      {"short_string", "RECVABLE.DAT",
       {"UPDATE RECVABLE SET DESC = CAST('LABOR' AS BLOB) WHERE RECNO = 3"},
       "RECVABLE.DAT: error: record 3: DESC is 5 bytes long, not 14",
       1, true},
      {"string_without_value", "CUSTMERS.DAT",
       {"UPDATE CUSTMERS SET ADDR1 = NULL WHERE RECNO = 2"},
       "CUSTMERS.DAT: error: record 2: ADDR1 has no value, not 25", 1, true},
      {"kept_count", "PAYMNTS.DAT", {"UPDATE COUNT SET RECORDS = 7"},
       "PAYMNTS.DAT: error: the kept record count is 7, the file holds 2 records", 1, true},
      {"index_lacks_a_record", "RECVABLE.DAT", {kIndexHidden, kRowAdded, kIndexBack},
       "RECVABLE.DAT: error: integrity check: row 10 missing from index TRANDATNDX", 1, true},
      {"string_too_long", "CONAME.DAT",
       {"UPDATE CONAME SET CONO = CAST('012' AS BLOB) WHERE RECNO = 1"},
       "CONAME.DAT: error: record 1: CONO is 3 bytes long, not 2", 1, false},
      {"date_out_of_range", "PAYMNTS.DAT", {"UPDATE PAYMNTS SET DATE = 109212 WHERE RECNO = 2"},
       "PAYMNTS.DAT: error: record 2: DATE 109212 is not a date", 1, false},
      {"negative_date", "RECVABLE.DAT", {"UPDATE RECVABLE SET DATE = -3 WHERE RECNO = 4"},
       "RECVABLE.DAT: error: record 4: DATE -3 is not a date", 1, false},
      {"zero_amount", "RECVABLE.DAT", {"UPDATE RECVABLE SET AMOUNT = 0.004 WHERE RECNO = 2"},
       "RECVABLE.DAT: error: record 2: AMOUNT is zero", 1, false},
      {"amount_beyond_field", "RECVABLE.DAT",
       {"UPDATE RECVABLE SET AMOUNT = 1e308 WHERE RECNO = 5"},
       "RECVABLE.DAT: error: record 5: AMOUNT 1e+308 is beyond what the field holds "
       "(9,999,999.99 either way)",
       1, false},
      {"payment_beyond_field", "PAYMNTS.DAT",
       {"UPDATE PAYMNTS SET PMTAMT = -123456789012.34 WHERE RECNO = 2"},
       "PAYMNTS.DAT: error: record 2: PMTAMT -123456789012.34 is beyond what the field holds "
       "(9,999,999.99 either way)",
       1, false},
      {"amount_rounding_past_field", "RECVABLE.DAT",
       {"UPDATE RECVABLE SET AMOUNT = 9999999.996 WHERE RECNO = 1"},
       "RECVABLE.DAT: error: record 1: AMOUNT 10000000.00 is beyond what the field holds "
       "(9,999,999.99 either way)",
       1, false},
      {"orphan_payment", "PAYMNTS.DAT",
       {"UPDATE PAYMNTS SET CUSNO = CAST('C0009' AS BLOB) WHERE RECNO = 1"},
       "PAYMNTS.DAT: warning: record 1: customer \"C0009\" is not in CUSTMERS.DAT", 0, false},
      {"nul_in_string", "CUSTMERS.DAT",
       {"UPDATE CUSTMERS SET NAME = X'41420043" + [] {
          std::string blanks;  // to the field's 25 bytes
          for (int i = 0; i < 21; ++i) blanks += "20";
          return blanks;
        }() + "' WHERE RECNO = 1"},
       "CUSTMERS.DAT: warning: record 1: NAME holds a NUL byte, which no CSV or JSON file can "
       "carry (export refuses the record)",
       0, false},
      {"foreign_layout", "DESCRPTS.DAT",
       {"UPDATE LAYOUT SET VALUE = 'DSCRPT STRING(20)' WHERE ITEM = 'FIELDS'"},
       "DESCRPTS.DAT: error: not a file of this program as declared: stored record layout "
       "differs from the declaration",
       1, false},
      {"history_layout", "POSTINGS.DAT",
       {"UPDATE LAYOUT SET VALUE = 'RUNS.DAT' WHERE ITEM = 'FILE'"},
       "POSTINGS.DAT: error: not a file of this program as declared: stored record layout "
       "differs from the declaration",
       1, false},
  };
  return faults;
}

// Each fault alone: without the activity journal, whose replay would name
// the planted records too (journal_replay_test.cc tests that).
class CheckFaultTest : public ::testing::TestWithParam<Fault> {
 protected:
  CheckFaultTest() : dir(scratch.path().string()) {
    FillSampleFolder(dir);
    std::filesystem::remove(dir + "/JOURNAL.DAT");
  }
  ScratchDir scratch;
  std::string dir;
};

TEST_P(CheckFaultTest, CheckFindsItAndRepairMendsWhatItMay) {
  const Fault& f = GetParam();
  for (const std::string& sql : f.sql) RunSql(dir, f.file, sql);
  const std::string before = ReadWholeFile(dir + "/" + f.file);

  CommandResult r = RunTolva({"check"}, dir);
  EXPECT_EQ(r.status, f.status) << r.out << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find(f.line + "\n"), std::string::npos) << r.out;
  EXPECT_EQ(ReadWholeFile(dir + "/" + f.file), before) << "check only reads";
  const std::string summary = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
  EXPECT_EQ(summary.rfind(f.status == 0 ? "check: 6 files, 0 errors, 1 warning\n"
                                        : "check: 6 files, ",
                          0),
            0u)
      << r.out;

  r = RunTolva({"check", "--repair"}, dir);
  EXPECT_EQ(r.err, "");
  if (f.mendable) {
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find(f.line + " -- repaired: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" repaired, 0 errors, 0 warnings left\n"), std::string::npos) << r.out;
    r = RunTolva({"check"}, dir);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "check: 6 files, 0 errors, 0 warnings\n");
  } else {
    EXPECT_EQ(r.status, f.status) << r.out;
    EXPECT_NE(r.out.find(f.line + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(ReadWholeFile(dir + "/" + f.file), before) << "nothing to mend: nothing written";
  }
}

INSTANTIATE_TEST_SUITE_P(EachPlantedFault, CheckFaultTest, ::testing::ValuesIn(Faults()),
                         [](const auto& info) { return std::string(info.param.name); });

// Sound files: one summary line, status 0. A file that is no database is
// named as such, and the other files are still checked.
TEST(CheckCommand, SoundFilesAndAFileThatIsNoDatabase) {
  const ScratchDir dir_scratch;
  const std::string dir = dir_scratch.path().string();
  FillSampleFolder(dir);
  CommandResult r = RunTolva({"check"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "check: 7 files, 0 errors, 0 warnings\n");
  EXPECT_EQ(r.err, "");

  // Without the posting history (a folder made before it), one file fewer.
  const ScratchDir aside;
  std::filesystem::rename(dir + "/POSTINGS.DAT", aside.Path("POSTINGS.DAT"));
  r = RunTolva({"check"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "check: 6 files, 0 errors, 0 warnings\n");
  std::filesystem::rename(aside.Path("POSTINGS.DAT"), dir + "/POSTINGS.DAT");

  RunSql(dir, "RECVABLE.DAT", "UPDATE RECVABLE SET DESC = CAST('X' AS BLOB) WHERE RECNO = 1");
  {
    std::ofstream damaged(dir + "/CONAME.DAT", std::ios::binary | std::ios::trunc);
    damaged << std::string(4096, 'x');
  }
  r = RunTolva({"check"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "RECVABLE.DAT: error: record 1: DESC is 1 bytes long, not 14\n"
            "CONAME.DAT: error: cannot be read: file is not a database\n"
            "check: 7 files, 2 errors, 0 warnings\n");
  // Repair mends the sound file and leaves the damaged one as it was.
  const std::string damaged = ReadWholeFile(dir + "/CONAME.DAT");
  r = RunTolva({"check", "--repair"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("1 repaired, 1 error, 0 warnings left\n"), std::string::npos) << r.out;
  EXPECT_EQ(ReadWholeFile(dir + "/CONAME.DAT"), damaged);
}

// Repair writes, so it waits for no console program: while another process
// holds the folder it is refused with the one-copy line and status 3,
// nothing touched; the check alone reads beside it.
TEST(CheckCommand, RepairIsRefusedWhileTheFolderIsHeld) {
  const ScratchDir dir_scratch;
  const std::string dir = dir_scratch.path().string();
  FillSampleFolder(dir);
  RunSql(dir, "PAYMNTS.DAT", "UPDATE COUNT SET RECORDS = 9");
  const std::string before = ReadWholeFile(dir + "/PAYMNTS.DAT");
  FileFolderLock lock;
  ASSERT_EQ(lock.Acquire(dir).state, FolderLockResult::State::kHeld);

  CommandResult r = RunTolva({"check", "--repair"}, dir);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err.rfind("TOL-VA is already running in this folder (process ", 0), 0u) << r.err;
  EXPECT_EQ(ReadWholeFile(dir + "/PAYMNTS.DAT"), before);
  r = RunTolva({"check"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("kept record count is 9"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace tolva::testing
