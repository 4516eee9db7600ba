// Files that are not ours, damaged, or of another layout, and writes that
// fail: the program stops through the fatal hook and the files stay exactly
// as they were.
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>

#include "data/record_test_support.h"

namespace tolva {
namespace {

namespace fs = std::filesystem;
using testing_records::Fatal;
using testing_records::RecordFileTest;
using testing_records::Store;

// Every file of the directory with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
  // Comparing two snapshots shows added and missing files as well as changed bytes.
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
  }
  return out;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the caller goes on.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void Sql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // Opening creates the database when the path is missing; tests that remove a file first rely on
  // this to get a foreign one.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << err;
  sqlite3_free(err);
  sqlite3_close(db);
}

// Runs `fn` expecting the fatal hook; the FatalInfo it was given.
FatalInfo ExpectFatal(const std::function<void()>& fn) {
  // The test hook throws Fatal, which carries control out of the failing operation and back to
  // here.
  try {
    fn();
  } catch (const Fatal& f) {
    return f.info;
  }
  // Marks the test failed without stopping it; the empty result then fails the caller's
  // comparisons as well.
  ADD_FAILURE() << "no fatal failure";
  return {};
}

class RecordSafetyTest : public RecordFileTest {
 protected:
  // Files with a few records each, closed.
  void Fill(int n = 3) {
    files().BeginUnit();
    for (int i = 1; i <= n; ++i) AddRec(i, "A0001", i);
    files().CommitUnit();
    AddCus("A0001", "SMITH");
    s().PAY.CUSNO = "A0001";
    s().PAY.PMTAMT = 5;
    files().PAY().Add();
    // Closes the files, so that they can be altered or copied from outside. The caller must call
    // Reopen before using files() again.
    store_.reset();
  }

 public:
  // Public because the spoil functions reach it through a RecordSafetyTest reference, which a
  // class derived by TEST_F may not do with a protected member.
  std::string Path(const char* name) { return dir_ + "/" + name; }
};

// Another tool may store a string field short, long, empty or missing:
// every way of reading takes it blank-padded or cut to the field's width,
// and takes its neighbours as they are.
TEST_F(RecordSafetyTest, StringsStoredShortLongOrMissingReadAtTheirWidth) {
  // The first member is an SQL literal put into the UPDATE as it stands, the second the five bytes
  // CUSNO must then hold. Eight stored bytes ABCDEFGH are cut to ABCDE, and one byte A gains four
  // blanks. The last case needs an explicit length because a zero byte inside the text must
  // survive.
  const struct {
    const char* stored;
    std::string_view read;
  } kCases[] = {
      {"X'41'", "A    "},
      {"X'4142434445464748'", "ABCDE"},
      {"X'4142434445'", "ABCDE"},
      {"X''", "     "},
      {"NULL", "     "},
      {"X'41004243'", std::string_view("A\0BC ", 5)},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored);
    TearDown();
    SetUp();
    const int32_t r = AddRec(7, "C0001", 89.95, "REF");
    // The store must let go of the file before a second connection changes it.
    store_.reset();
    // There is no WHERE because the table holds just this one record.
    Sql(Path("RECVABLE.DAT"), std::string("UPDATE RECVABLE SET CUSNO = ") + c.stored);
    Reopen();
    RecordFile& rec = files().REC();
    const std::string expected(c.read);
    // An ASSERT in here leaves only the lambda, so the remaining ways of reading are still tried.
    auto check = [&](const char* how) {
      SCOPED_TRACE(how);
      ASSERT_EQ(code(), 0);
      EXPECT_EQ(rec.Pointer(), r);
      EXPECT_EQ(s().REC.CUSNO.str(), expected);
      EXPECT_EQ(s().REC.DATE, 7);
      EXPECT_EQ(s().REC.AMOUNT, 89.95);
    };
    // Whatever the buffer held before must not show through.
    auto smudge = [&] { s().REC = testing::Item("ZZZZZ", 1, 1, "ZZZZZZZZ", "", ""); };
    smudge();
    rec.Get(r);
    check("get");
    EXPECT_EQ(s().REC.REF.str(), "REF     ");
    smudge();
    // Choosing an order drops the position, so the Next that follows reads the first record, here
    // the only one.
    rec.SetOrder(KeyId::REC_TRANDATNDX);
    rec.Next();
    check("read next");
    // DATE is not listed but is part of the key used below, and check still expects its value.
    static constexpr const char* kSome[] = {"CUSNO", "AMOUNT"};
    rec.ReadOnlyFields(kSome);
    smudge();
    rec.SetOrder(KeyId::REC_TRANACTNDX);
    rec.Next();
    check("read next of some fields");
    // Ends the restriction to the listed fields.
    rec.ReadEveryField();
  }
}

// A key stored short or long by another tool reads blank-padded or cut, but
// its place in the key order is that of the value as stored. A position on
// such a record is found again when the reads start afresh, as after LetGo
// (the console waits for a key): read next, read previous and the table's
// read of its bar (skip back one, read next) reach the same records as
// they do with the position kept.
TEST_F(RecordSafetyTest, AKeyStoredShortOrLongKeepsItsPlaceAfterLettingGo) {
  const char* const kStored[] = {"X'33'", "X'35'", "X'3720202020'", "X'39414243444546'",
                                 "X'4220'"};
  const char* const kRead[] = {"3    ", "5    ", "7    ", "9ABCD", "B    "};
  constexpr int n = 5;
  int32_t recno[n];
  for (int i = 0; i < n; ++i) recno[i] = AddCus(std::to_string(i), "NAME" + std::to_string(i));
  store_.reset();
  for (int i = 0; i < n; ++i)
    Sql(Path("CUSTMERS.DAT"), "UPDATE CUSTMERS SET CUSNO = " + std::string(kStored[i]) +
                                  " WHERE RECNO = " + std::to_string(recno[i]));
  Reopen();
  RecordFile& cus = files().CUS();
  auto expect_read = [&](int i, const char* how) {
    SCOPED_TRACE(how);
    if (i < 0 || i >= n) {
      EXPECT_EQ(code(), kErrNotAvailable);
      EXPECT_EQ(cus.Pointer(), 0);
      return;
    }
    ASSERT_EQ(code(), 0);
    EXPECT_EQ(cus.Pointer(), recno[i]);
    EXPECT_EQ(s().CUS.CUSNO.str(), kRead[i]);
    EXPECT_EQ(s().CUS.NAME.str().substr(0, 5), "NAME" + std::to_string(i));
  };
  for (const bool let_go : {false, true}) {
    for (int at = 0; at < n; ++at) {
      SCOPED_TRACE(::testing::Message() << "on " << kStored[at] << (let_go ? ", let go" : ""));
      // On record `at`, read as the table's pass reads it.
      auto stand_on_it = [&] {
        cus.SetOrder(KeyId::CUS_CUSNAMNDX);
        for (int i = 0; i <= at; ++i) cus.Next();
        expect_read(at, "reached");
        cus.Clear();
        if (let_go) files().LetGo();
      };
      stand_on_it();
      cus.Next();
      expect_read(at + 1, "read next");
      stand_on_it();
      cus.Previous();
      expect_read(at - 1, "read previous");
      stand_on_it();
      cus.Skip(-1);
      if (let_go) files().LetGo();
      cus.Next();
      expect_read(at, "skip back, read next");
      // After a get, from the record got.
      cus.SetOrder(KeyId::CUS_CUSNAMNDX);
      cus.Get(recno[at]);
      if (let_go) files().LetGo();
      cus.Next();
      expect_read(at + 1, "get, read next");
      cus.Get(recno[at]);
      if (let_go) files().LetGo();
      cus.Previous();
      expect_read(at - 1, "get, read previous");
    }
  }
}

TEST_F(RecordSafetyTest, FilesThatAreNotOursOrDamagedAreFatalAndUntouched) {
  // Each spoil function works on closed files. Two texts are told apart: a file that cannot be
  // taken for one of ours, and one that can but whose layout differs from the declared one.
  struct Case {
    const char* what;
    std::function<void(RecordSafetyTest&)> spoil;
    const char* text;
  } cases[] = {
      {"random bytes",
       [](RecordSafetyTest& t) {
         std::string junk;
         // A fixed formula, so the junk is the same in every run. The largest product is about 65
         // million and fits an int.
         for (int i = 0; i < 8192; ++i) junk += static_cast<char>((i * 7919) >> 3);
         WriteFile(t.Path("RECVABLE.DAT"), junk);
       },
       "INVALID DATA FILE"},
      {"empty file", [](RecordSafetyTest& t) { WriteFile(t.Path("RECVABLE.DAT"), ""); },
       "INVALID DATA FILE"},
      {"foreign database",
       [](RecordSafetyTest& t) {
         // Without the removal the foreign table would merely be added to a good file.
         fs::remove(t.Path("RECVABLE.DAT"));
         Sql(t.Path("RECVABLE.DAT"), "CREATE TABLE t(x); INSERT INTO t VALUES (1);");
       },
       "INVALID DATA FILE"},
      {"truncated",
       [](RecordSafetyTest& t) {
         fs::resize_file(t.Path("RECVABLE.DAT"), fs::file_size(t.Path("RECVABLE.DAT")) / 2);
       },
       "INVALID DATA FILE"},
      {"schema page overwritten",
       [](RecordSafetyTest& t) {
         std::fstream f(t.Path("RECVABLE.DAT"), std::ios::in | std::ios::out | std::ios::binary);
         // The SQLite header fills the first 100 bytes. Writing just behind it leaves a file that
         // still looks like a database but whose schema cannot be read.
         f.seekp(100);
         f << std::string(400, '\x5a');
       },
       "INVALID DATA FILE"},
      {"another file's layout",
       [](RecordSafetyTest& t) {
         // The copy is a sound file of this program, only for another record, so it fails on the
         // declaration and not as invalid data.
         fs::copy_file(t.Path("CUSTMERS.DAT"), t.Path("RECVABLE.DAT"),
                       fs::copy_options::overwrite_existing);
       },
       "INVALID RECORD DECLARATION"},
      {"an index dropped",
       [](RecordSafetyTest& t) { Sql(t.Path("RECVABLE.DAT"), "DROP INDEX \"TRANACTNDX\""); },
       "INVALID RECORD DECLARATION"},
      {"a declared width changed",
       [](RecordSafetyTest& t) {
         // Only the recorded size changes while the table itself still fits, so this passes only
         // if the stored layout is compared too.
         Sql(t.Path("RECVABLE.DAT"),
             "UPDATE \"LAYOUT\" SET \"VALUE\" = '66' WHERE \"ITEM\" = 'RECORD SIZE'");
       },
       "INVALID RECORD DECLARATION"},
      {"another format version",
       [](RecordSafetyTest& t) { Sql(t.Path("RECVABLE.DAT"), "PRAGMA user_version = 2"); },
       "INVALID RECORD DECLARATION"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // The truncated case gets 2000 records so that the half cut away holds real data.
    Fill(c.what == std::string("truncated") ? 2000 : 3);
    c.spoil(*this);
    // Taken after the spoiling, since the damaged bytes are what must be preserved.
    auto before = Snapshot(dir_);
    FatalInfo info = ExpectFatal([&] { Reopen(); });
    EXPECT_EQ(info.message, "ERROR IN OPEN");
    EXPECT_EQ(info.text, c.text);
    EXPECT_EQ(info.file, "RECVABLE.DAT");
    // The code and the text in the report must belong together.
    EXPECT_EQ(DataStore::TextOfCode(info.code), c.text);
    // Closing comes before the comparison, so that anything written on closing would show as well.
    store_.reset();
    EXPECT_TRUE(Snapshot(dir_) == before) << "files changed";
  }
}

// The posting history and the activity journal are refused as the other
// files are, their second tables checked as strictly as the first.
TEST_F(RecordSafetyTest, AHistoryOrJournalThatIsNotOursOrDamagedIsFatalAndUntouched) {
  struct Case {
    const char* file;
    const char* what;
    const char* sql;  // run on the file; nullptr: replaced by junk
    const char* text;
  } cases[] = {
      {"POSTINGS.DAT", "random bytes", nullptr, "INVALID DATA FILE"},
      {"POSTINGS.DAT", "the steps' index dropped", "DROP INDEX \"APPNDX\"",
       "INVALID RECORD DECLARATION"},
      {"POSTINGS.DAT", "a column added to the steps",
       "ALTER TABLE \"APPLIED\" ADD COLUMN \"X\" INTEGER", "INVALID RECORD DECLARATION"},
      {"POSTINGS.DAT", "the steps' declaration changed",
       "UPDATE \"LAYOUT\" SET \"VALUE\" = 'RUN DECIMAL(9,0)' WHERE \"ITEM\" = 'FIELDS APPLIED'",
       "INVALID RECORD DECLARATION"},
      {"POSTINGS.DAT", "a file of another program", "PRAGMA application_id = 7",
       "INVALID DATA FILE"},
      {"JOURNAL.DAT", "random bytes", nullptr, "INVALID DATA FILE"},
      {"JOURNAL.DAT", "the changes' customer index dropped", "DROP INDEX \"CUSNDX\"",
       "INVALID RECORD DECLARATION"},
      {"JOURNAL.DAT", "a column added to the changes",
       "ALTER TABLE \"CHANGES\" ADD COLUMN \"X\" INTEGER", "INVALID RECORD DECLARATION"},
      {"JOURNAL.DAT", "a file of another program", "PRAGMA application_id = 7",
       "INVALID DATA FILE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.what);
    TearDown();
    SetUp();
    Fill();
    if (c.sql)
      Sql(Path(c.file), c.sql);
    else
      WriteFile(Path(c.file), std::string(4096, '\x33'));
    auto before = Snapshot(dir_);
    FatalInfo info = ExpectFatal([&] { Reopen(); });
    EXPECT_EQ(info.text, c.text);
    EXPECT_EQ(info.file, c.file);
    store_.reset();
    EXPECT_TRUE(Snapshot(dir_) == before) << "files changed";
  }
}

// A folder made before the history existed: start-up adds an empty one and
// the five files are left as they were.
TEST_F(RecordSafetyTest, FilesMadeBeforeTheHistoryGetAnEmptyOne) {
  Fill();
  fs::remove(Path("POSTINGS.DAT"));
  auto before = Snapshot(dir_);
  // Must succeed without the fatal hook, as a missing history is no error here.
  Reopen();
  EXPECT_EQ(files().History().LastRun(), 0);
  EXPECT_TRUE(files().History().Applied(0).empty());
  store_.reset();
  auto after = Snapshot(dir_);
  ASSERT_EQ(after.count("POSTINGS.DAT"), 1u);
  // With the new file taken out of the map, the rest must match byte for byte.
  after.erase("POSTINGS.DAT");
  EXPECT_TRUE(after == before) << "the five files changed";
}

// The same for a file opened after others (attached to the connection).
TEST_F(RecordSafetyTest, ALaterFileThatIsNotOursIsFatalToo) {
  Fill();
  // Removed first so that the SQL below builds a new database under the same name.
  fs::remove(Path("PAYMNTS.DAT"));
  Sql(Path("PAYMNTS.DAT"), "CREATE TABLE t(x)");
  auto before = Snapshot(dir_);
  FatalInfo info = ExpectFatal([&] { Reopen(); });
  EXPECT_EQ(info.text, "INVALID DATA FILE");
  EXPECT_EQ(info.file, "PAYMNTS.DAT");
  // The files opened before it go on working.
  EXPECT_EQ(files().REC().Records(), 3);
  // Shows that writing works too after the failed opening, not just reading.
  AddRec(4, "B");
  store_.reset();
  auto after = Snapshot(dir_);
  // Only this file is compared, because the add has just changed RECVABLE.DAT.
  EXPECT_EQ(after["PAYMNTS.DAT"], before["PAYMNTS.DAT"]);
}

TEST_F(RecordSafetyTest, DamageInsideTheFileIsFatalWhenRead) {
  // Enough records that the middle of the file lies well inside its data.
  Fill(3000);
  std::string path = Path("RECVABLE.DAT");
  {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    // Rounds the middle down to a multiple of 4096, the size of the block written: a file of
    // 300000 bytes gives 147456.
    f.seekp(static_cast<std::streamoff>(fs::file_size(path) / 2 / 4096 * 4096));
    f << std::string(4096, '\xff');
  }
  auto before = Snapshot(dir_);
  // Opening must still succeed; this damage is found only when a read reaches it.
  Reopen();
  FatalInfo info = ExpectFatal([&] {
    // The damaged block may belong to the table or to either index, so all three orders are
    // walked. The loops end at the end of the file or through the exception.
    for (KeyId k : {KeyId::REC_TRANDATNDX, KeyId::REC_TRANACTNDX}) {
      files().REC().SetOrder(k);
      do files().REC().Next();
      while (code() == 0);
    }
    files().REC().SetRecordOrder();
    do files().REC().Next();
    while (code() == 0);
  });
  EXPECT_EQ(info.message, "ERROR IN NEXT");
  EXPECT_EQ(info.text, "INVALID DATA FILE");
  store_.reset();
  EXPECT_TRUE(Snapshot(dir_) == before);
}

TEST_F(RecordSafetyTest, AWriteThatFailsInAUnitUndoesTheUnit) {
  Fill();
  auto before = Snapshot(dir_);
  // The countdown names the write that fails. The delete is the first write of the unit, so 1 hits
  // it, while 4 and 7 fall among the adds after it.
  for (int fail_at : {1, 4, 7}) {
    SCOPED_TRACE(fail_at);
    Reopen();
    files().SetFaultCountdown(fail_at);
    FatalInfo info = ExpectFatal([&] {
      files().BeginUnit();
      files().PAY().SetOrder(KeyId::PAY_PYACCTNDX);
      // Delete needs a current record, and this read supplies it.
      files().PAY().Next();
      files().PAY().Delete();
      for (int i = 0; i < 10; ++i) AddRec(500 + i, "A0001", -1);
      files().CommitUnit();
    });
    EXPECT_EQ(info.message, fail_at == 1 ? "ERROR IN DELETE" : "ERROR IN ADD");
    // The store goes on reading what the files hold: nothing of the unit.
    EXPECT_EQ(files().REC().Records(), 3);
    EXPECT_EQ(files().PAY().Records(), 1);
    store_.reset();
    // The same snapshot serves all rounds, because each round must leave the files exactly as it
    // found them.
    EXPECT_TRUE(Snapshot(dir_) == before);
  }
}

TEST_F(RecordSafetyTest, AWriteThatFailsOutsideAUnitKeepsEarlierWrites) {
  Fill();
  Reopen();
  // The third add fails, so two of the five are kept: with the three from Fill that makes five
  // records.
  files().SetFaultCountdown(3);
  FatalInfo info = ExpectFatal([&] {
    for (int i = 0; i < 5; ++i) AddRec(900 + i, "Z");
  });
  EXPECT_EQ(info.message, "ERROR IN ADD");
  EXPECT_EQ(info.text, "FILE SYSTEM ERROR");
  Reopen();
  EXPECT_EQ(files().REC().Records(), 5);
}

TEST_F(RecordSafetyTest, CreateNeverReplacesAFile) {
  // The fixture's own store has already made the files, so Create finds one in its place.
  store_.reset();
  auto before = Snapshot(dir_);
  Store again(dir_);
  FatalInfo info = ExpectFatal([&] { again.files.CUS().Create(); });
  EXPECT_EQ(info.message, "ERROR IN CREATE");
  EXPECT_TRUE(Snapshot(dir_) == before);
}

// In a child process: as an ordinary user when run as root (root writes
// anywhere), so that the permissions below are in force.
void AsOrdinaryUser() {
  // The group goes first, because once the user is no longer root the group can't be changed. If
  // either call fails, exit code 2 makes the test fail instead of running it as root.
  if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
    std::cerr << "cannot drop privileges";
    std::_Exit(2);
  }
}

// Turns the outcome into something the parent can check: the failure on standard error, which is
// matched against a pattern, and exit code 0. Code 1 means nothing failed. _Exit runs no
// destructors, so the child does not clean up files the parent still needs.
[[noreturn]] void ReportFatalAndExit(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const Fatal& f) {
    std::cerr << f.info.message << ": " << f.info.text << " / " << f.info.os_text;
    std::_Exit(0);
  }
  std::cerr << "no fatal failure";
  std::_Exit(1);
}

TEST_F(RecordSafetyTest, ReadOnlyDirectory) {
  // The fast style forks and runs the statement at once, so the child sees the very directory
  // prepared here. The threadsafe style would start the test again from its beginning.
  GTEST_FLAG_SET(death_test_style, "fast");
  Fill();
  // The files are open to everyone for reading and writing, so what stops the child is the
  // directory, where no new file can be made.
  for (const auto& e : fs::directory_iterator(dir_))
    fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write |
                                  fs::perms::group_read | fs::perms::group_write |
                                  fs::perms::others_read | fs::perms::others_write);
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  auto before = Snapshot(dir_);
  // The files open and read; the first write is fatal.
  EXPECT_EXIT(ReportFatalAndExit([&] {
                AsOrdinaryUser();
                Store ro(dir_);
                ro.OpenAll();
                // A separate exit code, so that a wrong count is not taken for the expected
                // failure.
                if (ro.files.REC().Records() != 3) std::_Exit(3);
                ro.REC.DATE = 77;
                ro.files.REC().Add();
              }),
              ::testing::ExitedWithCode(0), "ERROR IN ADD: ACCESS DENIED");
  EXPECT_TRUE(Snapshot(dir_) == before);

  // A first start there cannot create the files.
  testing::ScratchDir empty_dir;
  const std::string empty = empty_dir.path();
  fs::permissions(empty, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  EXPECT_EXIT(ReportFatalAndExit([&] {
                AsOrdinaryUser();
                Store ro(empty);
                ro.OpenAll();
              }),
              ::testing::ExitedWithCode(0), "ERROR IN CREATE: ACCESS DENIED");
  // The failed start must not leave even a partial file behind.
  EXPECT_TRUE(fs::is_empty(empty));
}

TEST_F(RecordSafetyTest, FileLimitReachedMidWriteLeavesFilesWhole) {
  GTEST_FLAG_SET(death_test_style, "fast");
  Fill();
  // The child may write only a little more than the files hold now.
  EXPECT_EXIT(ReportFatalAndExit([&] {
                // By default this signal ends the process. Ignored, it lets the write return an
                // error, which the store can then report.
                std::signal(SIGXFSZ, SIG_IGN);
                // Both limits are 65536 bytes and apply to each file the child writes, not to
                // their total. They end with the child, so the parent is not bound by them.
                rlimit lim{1 << 16, 1 << 16};
                ::setrlimit(RLIMIT_FSIZE, &lim);
                Store s(dir_);
                s.OpenAll();
                // The limit is reached long before this count, as 100000 records can't fit into
                // 65536 bytes.
                for (int i = 0; i < 100000; ++i) {
                  s.REC.DATE = i;
                  s.REC.ACCT = "A LONG ENOUGH ACCOUNT NAME";
                  s.files.REC().Add();
                }
              }),
              ::testing::ExitedWithCode(0), "ERROR IN ADD");
  // Every add that returned is there, and the file reads through.
  Reopen();
  int32_t n = files().REC().Records();
  // More than the three from Fill, so some adds did succeed before the limit struck.
  EXPECT_GT(n, 3);
  files().REC().SetOrder(KeyId::REC_TRANACTNDX);
  int read = 0;
  // Walking by key must meet as many records as Records() reports; a half-finished add could make
  // the two differ.
  for (files().REC().Next(); code() == 0; files().REC().Next()) ++read;
  EXPECT_EQ(read, n);
}

}  // namespace
}  // namespace tolva
