// The import command as a person runs it: what export writes comes back as
// the same records in empty files; rows the forms would refuse are all told
// with their line, field and reason, and then nothing is written; a CSV
// that is not UTF-8 or not well-formed, or whose header does not fit the
// file, is refused with its line; a run that holds the folder alone refuses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/command_test_util.h"
#include "platform/folder_lock_file.h"

namespace tolva::testing {
namespace {

namespace fs = std::filesystem;

const char* kFiles[] = {"customers", "descriptions", "formats", "receivables", "payments"};

std::string Write(const std::string& dir, const std::string& name, const std::string& text) {
  const std::string path = dir + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Every file's bytes, to show nothing was written.
std::vector<std::string> Files(const std::string& dir) {
  std::vector<std::string> all;
  for (const char* name : {"RECVABLE.DAT", "DESCRPTS.DAT", "CUSTMERS.DAT", "PAYMNTS.DAT",
                           "CONAME.DAT"})
    all.push_back(ReadWholeFile(dir + "/" + name));
  return all;
}

TEST(ImportCommand, WhatExportWritesComesBackAsTheSameRecords) {
  const ScratchDir from_scratch;
  const std::string from = from_scratch.path().string();
  FillSampleFolder(from);
  const ScratchDir into_scratch;
  const std::string into = into_scratch.path().string();
  const ScratchDir csvs;
  // The sample's charges and payments carry descriptions since taken off
  // the descriptions file; import takes only what the forms take, so they
  // go back on file first.
  const CommandResult more = RunTolva(
      {"import", "descriptions",
       Write(from, "more.csv",
             "DSCRPT\nLABOR\nRETURN\nFUTURE\nINSTALL\nCREDIT\nCHECK 101\nCASH\n")},
      from);
  ASSERT_EQ(more.status, 0) << more.err;
  for (const char* file : kFiles) {
    const CommandResult e = RunTolva({"export", file, "-o", csvs.Path(std::string(file) + ".csv")},
                                     from);
    ASSERT_EQ(e.status, 0) << e.err;
  }
  // Into a folder without files: made as the program makes them.
  for (const char* file : kFiles) {
    const std::string csv = csvs.Path(std::string(file) + ".csv");
    const CommandResult r = RunTolva({"import", file, csv}, into);
    ASSERT_EQ(r.status, 0) << file << ": " << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out.rfind("import: ", 0), 0u) << r.out;
    const CommandResult again = RunTolva({"export", file}, into);
    EXPECT_EQ(again.out, ReadWholeFile(csv)) << file;
  }
  const CommandResult r = RunTolva({"check"}, into);
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out, "check: 7 files, 0 errors, 0 warnings\n") << "the history made too";
  // The counts the files keep are right: the listing shows every account.
  EXPECT_EQ(RunTolva({"print", "accounts", "-o", "-"}, into).out,
            RunTolva({"print", "accounts", "-o", "-"}, from).out);
}

TEST(ImportCommand, EveryBadRowIsToldAndNothingIsWritten) {
  const ScratchDir dir_scratch;
  const std::string dir = dir_scratch.path().string();
  FillSampleFolder(dir);
  const std::vector<std::string> before = Files(dir);
  const std::string csv = Write(dir, "in.csv",
                                "CUSNO,AMOUNT,DATE,REF,DESC\r\n"
                                "C0001,89.95,1990-01-02,OK-1,SERVICE CALL\r\n"
                                "C0001,0.00,1990-01-02,ZERO,SERVICE CALL\r\n"
                                "C0001,12.345,1990-01-02,CENTS,SERVICE CALL\r\n"
                                "C0002,33.33,1990-02-30,NODAY,SERVICE CALL\r\n"
                                "C0009,0.07,1990-01-02,WHO,SERVICE CALL\r\n"
                                "C0002,143.32,1990-01-02,TOO-LONG1,SERVICE CALL\r\n"
                                "C0002,143.32,,\xE2\x82\xAC,SERVICE CALL\r\n"
                                "C0003,-25.10,1990-01-02,SERVICE CALL\r\n");
  const CommandResult r = RunTolva({"import", "receivables", csv}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  const std::string at = "tolva: " + csv + ": line ";
  EXPECT_EQ(r.err, at + "3: AMOUNT: is zero\n" +
                       at + "4: AMOUNT: not an amount: \"12.345\" (write 1234.56, " +
                       "1,234.56 or $1234.56)\n" +
                       at + "5: DATE: there is no such day: \"1990-02-30\"\n" +
                       at + "6: CUSNO: \"C0009\" is not in CUSTMERS.DAT\n" +
                       at + "7: REF: 9 characters, at most 8\n" +
                       at + "8: REF: the character \"\xE2\x82\xAC\" is not in the code page\n" +
                       at + "8: DATE: must not be blank\n" +
                       at + "9: row: 4 fields, the header has 5\n" +
                       "tolva: 7 bad rows; nothing imported\n");
  EXPECT_EQ(Files(dir), before);

  // Past the limit the rest are counted.
  std::string many = "CUSNO,DATE,AMOUNT,DESC\n";
  for (int i = 0; i < 25; ++i) many += "C0001,1990-01-02,0,SERVICE CALL\n";
  const CommandResult m = RunTolva({"import", "receivables", Write(dir, "many.csv", many)}, dir);
  EXPECT_EQ(m.status, 1);
  EXPECT_NE(m.err.find("line 21: AMOUNT: is zero\n"), std::string::npos) << m.err;
  EXPECT_EQ(m.err.find("line 22: AMOUNT"), std::string::npos) << m.err;
  EXPECT_NE(m.err.find(": ... and 5 more\ntolva: 25 bad rows; nothing imported\n"),
            std::string::npos)
      << m.err;
  EXPECT_EQ(Files(dir), before);
}

TEST(ImportCommand, RowsAreCheckedAsTheFormsCheckThem) {
  const ScratchDir dir_scratch;
  const std::string dir = dir_scratch.path().string();
  FillSampleFolder(dir);
  // Any order of columns, optional ones missing; the account name comes
  // from the customer whatever the CSV says; cents kept exactly.
  CommandResult r = RunTolva(
      {"import", "payments",
       Write(dir, "p.csv", "PMTAMT,CUSNO,DATE,PMTACCT,DESC\n0.07,C0002,12/31/89,SOMEONE ELSE,"
                           "SERVICE CALL\n143.32,C0001,1990-01-01,,SERVICE CALL\n")},
      dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "import: 2 records added to PAYMNTS.DAT\n");
  r = RunTolva({"export", "payments"}, dir);
  EXPECT_NE(r.out.find("1989-12-31,NORTH HARDWARE,C0002,SERVICE CALL,0.07\r\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("1990-01-01,CAF\xC3\xA9 ROYAL,C0001,SERVICE CALL,143.32\r\n"),
            std::string::npos)
      << r.out;

  // Customers: unique number and name against the file and within the
  // import, labels Y or N; --dry-run checks and writes nothing.
  const std::vector<std::string> before = Files(dir);
  r = RunTolva({"import", "customers",
                Write(dir, "c.csv",
                      "CUSNO,NAME,LABELS\nC0001,NEW ONE,Y\nC0100,NORTH HARDWARE,N\n"
                      "C0200,TWICE,Y\nC0200,TWICE AGAIN,N\nC0300,MAYBE,X\n")},
               dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("line 2: CUSNO: \"C0001\" is already in CUSTMERS.DAT\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("line 3: NAME: \"NORTH HARDWARE\" is already in CUSTMERS.DAT\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("line 5: CUSNO: \"C0200\" is also on line 4\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("line 6: LABELS: must be Y or N, not \"X\"\n"), std::string::npos) << r.err;
  r = RunTolva({"import", "customers", Write(dir, "ok.csv", "NAME,CUSNO,LABELS\nNEW,C0100,Y\n"),
                "--dry-run"},
               dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "import --dry-run: 1 record for CUSTMERS.DAT is sound; nothing written\n");
  EXPECT_EQ(Files(dir), before);
}

// A CSV that cannot be read as one: the message names the line, and a
// folder without files stays without them.
TEST(ImportCommand, ACsvThatIsNotOneIsRefusedWithItsLine) {
  const ScratchDir dir_scratch;
  const std::string dir = dir_scratch.path().string();
  struct Case {
    const char* file;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"descriptions", "DSCRPT\nLABOR\nCAF\xE9\n", "line 3: not UTF-8"},
      {"descriptions", "DSCRPT\nLABOR\n\"PARTS, MISC\nSERVICE\n", "line 3: a quoted field is not closed"},
      {"descriptions", "DSCRPT\nLA\"BOR\n", "line 2: a quote inside a field that is not quoted"},
      {"descriptions", "DSCRPT,COLOUR\nLABOR,RED\n",
       "line 1: unknown column \"COLOUR\" (DESCRPTS.DAT has DSCRPT)"},
      {"receivables", "CUSNO,DATE,REF,DESC\nC0001,1990-01-01,X,LABOR\n",
       "line 1: missing column \"AMOUNT\""},
      {"formats", "", "no header row naming the fields"},
  };
  for (const Case& c : cases) {
    const ScratchDir elsewhere;
    const std::string csv = Write(elsewhere.path(), "bad-import.csv", c.text);
    const CommandResult r = RunTolva({"import", c.file, csv}, dir);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("tolva: " + csv + ": " + c.message, 0), 0u) << r.err;
    EXPECT_NE(r.err.find("nothing imported\n"), std::string::npos) << r.err;
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().extension(), ".LCK") << "only the lock is made: " << e.path();
  }
}

TEST(ImportCommand, IsRefusedWhileTheFolderIsHeld) {
  const ScratchDir dir_scratch;
  const std::string dir = dir_scratch.path().string();
  FillSampleFolder(dir);
  const std::vector<std::string> before = Files(dir);
  FileFolderLock lock;
  ASSERT_EQ(lock.Acquire(dir).state, FolderLockResult::State::kHeld);
  const CommandResult r =
      RunTolva({"import", "descriptions", Write(dir, "d.csv", "DSCRPT\nNEW ONE\n")}, dir);
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err.rfind("TOL-VA is already running in this folder (process ", 0), 0u) << r.err;
  EXPECT_EQ(Files(dir), before);
}

}  // namespace
}  // namespace tolva::testing
