// The backup command: a copy of the data files taken while another process
// adds a charge and a payment in one unit, over and over, holds as many of
// the one as of the other (one instant across the files), is checked, and
// opens as a data folder; a folder that is no data folder or a place the
// copy cannot be made is refused with nothing left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/command_test_util.h"
#include "context/context.h"
#include "testing/fake_platform.h"
#include "testing/pg_server.h"

namespace tolva::testing {
namespace {

namespace fs = std::filesystem;

int64_t CountWhere(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  int64_t n = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      n = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return n;
}

// Adds, until killed, a charge of 33.33 and a payment of 0.07 for C0001 in
// one unit each time, through the data layer as the console writes, a few
// hundred units a second. Killed when the object goes, however the test
// ends.
class Writer {
 public:
  // On the database `database` when not empty.
  Writer(const std::string& dir, const std::string& database) : pid_(Start(dir, database)) {}
  ~Writer() { Stop(); }
  bool running() const { return pid_ > 0; }
  void Stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  static pid_t Start(const std::string& dir, const std::string& database);
  pid_t pid_;
};

pid_t Writer::Start(const std::string& dir, const std::string& database) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  FakePlatform fake(kTestToday);
  Context ctx(fake.platform, dir);
  if (!database.empty()) ctx.files.UseDatabase(database);
  for (FileId id : {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY, FileId::CON, FileId::kJournal})
    ctx.files.file(id).Open();
  for (int n = 0;; ++n) {
    ctx.files.BeginUnit();
    ctx.REC = RecRecord{};
    ctx.REC.CUSNO = "C0001";
    ctx.REC.ACCT = "LOOP";
    ctx.REC.REF = "LOOP";
    ctx.REC.DATE = kTestToday;
    ctx.REC.AMOUNT = 33.33;
    ctx.files.REC().Add();
    ctx.PAY = PayRecord{};
    ctx.PAY.CUSNO = "C0001";
    ctx.PAY.PMTACCT = "LOOP";
    ctx.PAY.DESC = "LOOP";
    ctx.PAY.DATE = kTestToday;
    ctx.PAY.PMTAMT = 0.07;
    ctx.files.PAY().Add();
    ctx.files.CommitUnit();
    usleep(500);
  }
}

// A folder's files, or the same moved onto a database (whose copy is a
// folder of files too, read in one snapshot of the server's).
class Backup : public ::testing::TestWithParam<Engine> {};

TEST_P(Backup, ACopyWhileAnotherProcessWritesIsOneInstant) {
  const ScratchDir dir_scratch;
  const std::string dir = dir_scratch.path().string();
  FillSampleFolder(dir);
  std::vector<std::string> from = {"-C", dir};
  const std::string database = DatabaseFor(GetParam());
  if (GetParam() == Engine::kServer) {
    ASSERT_FALSE(database.empty());
    const CommandResult to = RunTolva({"copy-to", database}, dir);
    ASSERT_EQ(to.status, 0) << to.err;
    from = {"--database", database};
  }
  const ScratchDir into_scratch;
  const std::string into = into_scratch.path().string();
  Writer writer(dir, database);
  ASSERT_TRUE(writer.running());
  std::vector<fs::path> copies;
  for (int i = 0; i < 3; ++i) {
    usleep(50 * 1000);
    std::vector<std::string> args = from;
    args.insert(args.end(), {"backup", into});
    const CommandResult r = RunTolva(args, into);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    ASSERT_EQ(r.out.rfind("backup: " + into + "/", 0), 0u) << r.out;
    EXPECT_NE(r.out.find("\ncheck of the copy: 7 files, 0 errors, 0 warnings\n"),
              std::string::npos)
        << r.out;
    copies.emplace_back(r.out.substr(8, r.out.find('\n') - 8));
  }
  writer.Stop();

  int64_t last = -1;
  for (const fs::path& copy : copies) {
    SCOPED_TRACE(copy.string());
    // YYYY-MM-DD-HHMMSS, and "-2", "-3" for copies made in the same second.
    EXPECT_EQ(copy.parent_path().string(), into);
    EXPECT_GE(copy.filename().string().size(), 17u);
    const int64_t charges =
        CountWhere(copy / "RECVABLE.DAT", "SELECT count(*) FROM RECVABLE WHERE REF = "
                                          "CAST('LOOP    ' AS BLOB)");
    const int64_t payments =
        CountWhere(copy / "PAYMNTS.DAT", "SELECT count(*) FROM PAYMNTS WHERE DESC = "
                                         "CAST('LOOP          ' AS BLOB)");
    EXPECT_EQ(charges, payments);
    EXPECT_TRUE(fs::exists(copy / "POSTINGS.DAT")) << "the posting history is copied too";
    EXPECT_GE(charges, last) << "later copies hold no fewer";
    last = charges;
    // The copy is a data folder as it stands: a restore is copying it back.
    const CommandResult r = RunTolva({"export", "descriptions"}, copy);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "DSCRPT\r\n\"PARTS, MISC\"\r\nSERVICE CALL\r\n");
  }
  EXPECT_GT(last, 0) << "the writer wrote while the copies were taken";
  for (const auto& e : fs::directory_iterator(into))
    EXPECT_EQ(e.path().extension(), "") << "no unfinished copy: " << e.path();
}

INSTANTIATE_TEST_SUITE_P(Engines, Backup, ::testing::Values(Engine::kFolder, Engine::kServer),
                         EngineName);

TEST(BackupCommand, NothingIsLeftWhereTheCopyCannotBeMade) {
  const ScratchDir empty_scratch;
  const std::string empty = empty_scratch.path().string();
  const ScratchDir into_scratch;
  const std::string into = into_scratch.path().string();
  CommandResult r = RunTolva({"backup", into}, empty);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is not a data folder: RECVABLE.DAT is missing"), std::string::npos)
      << r.err;
  EXPECT_TRUE(fs::is_empty(empty));
  EXPECT_TRUE(fs::is_empty(into));

  const ScratchDir dir_scratch;
  const std::string dir = dir_scratch.path().string();
  FillSampleFolder(dir);
  r = RunTolva({"backup", into + "/no/such"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolva: no such folder: " + into + "/no/such\n");
  EXPECT_TRUE(fs::is_empty(into));

  r = RunTolva({"backup"}, dir);
  EXPECT_EQ(r.status, 2);
}

}  // namespace
}  // namespace tolva::testing
