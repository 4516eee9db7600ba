// The commands that write (import, check --repair) and the backup, killed
// part way and run out of disk, as a person meets it: the real program in
// a child process, its exit status, stdout and stderr. Whatever stopped it,
// the data files hold what they held before, `tolva check` says what it
// said before, nothing under the backup folder looks like a finished copy,
// and the same command run again succeeds.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_test_util.h"
#include "testing/journal_dump.h"
#include "tests/e2e/fault_fixture.h"

namespace tolva::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using e2e::SmallDisk;

constexpr int kBulkCharges = 40000;

// Charges for the sample customers in arbitrary cents, credits among them,
// with the sample's descriptions, enough that importing them takes a while.
std::string BulkCharges() {
  static const char* const kAmounts[] = {"89.95", "33.33", "0.07", "143.32", "-12.34", "1234.56"};
  static const char* const kCustomers[] = {"C0001", "C0002", "C0003"};
  std::string csv = "DATE,CUSNO,REF,DESC,AMOUNT\n";
  for (int i = 0; i < kBulkCharges; ++i) {
    char row[96];
    std::snprintf(row, sizeof row, "1989-%02d-%02d,%s,B%d,%s,%s\n", 1 + i % 12, 1 + i % 28,
                  kCustomers[i % 3], i, i % 2 ? "SERVICE CALL" : "\"PARTS, MISC\"",
                  kAmounts[i % 6]);
    csv += row;
  }
  return csv;
}

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

void CopyFolder(const std::string& from, const std::string& to) {
  for (const auto& entry : fs::directory_iterator(from))
    fs::copy_file(entry.path(), to + "/" + entry.path().filename().string(),
                  fs::copy_options::overwrite_existing);
}

std::string Lines(const CommandResult& r) {
  return "status " + std::to_string(r.status) + "\nstdout:\n" + r.out + "stderr:\n" + r.err;
}

// Waits, polling, until `shown` is true (then true) or the run has ended.
bool WaitUntil(TolvaRun& run, const std::function<bool()>& shown) {
  for (;;) {
    if (shown()) return true;
    if (!run.Running()) return shown();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Whether `dir` holds a folder named NAME.partial.
bool HasPartial(const std::string& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ".partial") return true;
  return false;
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The names of the files whose rows differ between two dumps (a failure
// that printed the dumps themselves would print megabytes).
std::string DifferingFiles(const std::map<std::string, std::string>& a,
                           const std::map<std::string, std::string>& b) {
  std::string names;
  for (const auto& [name, rows] : a)
    if (!b.contains(name) || b.at(name) != rows) names += name + " ";
  for (const auto& [name, rows] : b)
    if (!a.contains(name)) names += name + " ";
  return names;
}

// A folder with the sample records and faults that repair mends, spread
// over two files so that the repair is one unit across them: every
// charge's description written short (as a tool that trims blanks does),
// the charges' date index lacking a record, the payments' kept count
// wrong.
void PlantMendableFaults(const std::string& dir) {
  RunSql(dir, "RECVABLE.DAT",
         "UPDATE RECVABLE SET DESC = CAST(rtrim(CAST(DESC AS TEXT)) AS BLOB);");
  RunSql(dir, "RECVABLE.DAT",
         "PRAGMA writable_schema = ON;"
         "CREATE TABLE KEEP AS SELECT * FROM sqlite_schema WHERE name = 'TRANDATNDX';"
         "DELETE FROM sqlite_schema WHERE name = 'TRANDATNDX';");
  RunSql(dir, "RECVABLE.DAT",
         "INSERT INTO RECVABLE (DATE, ACCT, CUSNO, REF, DESC, AMOUNT) "
         "SELECT DATE, ACCT, CUSNO, REF, DESC, 143.32 FROM RECVABLE WHERE RECNO = 1;");
  RunSql(dir, "RECVABLE.DAT",
         "PRAGMA writable_schema = ON;"
         "INSERT INTO sqlite_schema SELECT * FROM KEEP; DROP TABLE KEEP;");
  RunSql(dir, "PAYMNTS.DAT", "UPDATE COUNT SET RECORDS = 7");
}

// The sample folder with the bulk charges imported: big enough that a
// repair or a backup of it takes a while.
class FaultFolders : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    csv_dir_ = new ScratchDir;
    sample_ = new ScratchDir;
    bulk_ = new ScratchDir;
    std::ofstream(csv_dir_->Path("BIG.CSV")) << BulkCharges();
    FillSampleFolder(sample_->path());
    FillSampleFolder(bulk_->path());
    const CommandResult r = RunTolva({"import", "receivables", Csv()}, bulk_->path());
    ASSERT_EQ(r.status, 0) << Lines(r);
  }
  static void TearDownTestSuite() {
    delete csv_dir_;
    delete sample_;
    delete bulk_;
  }
  static std::string Csv() { return csv_dir_->Path("BIG.CSV"); }
  static std::string Sample() { return sample_->path(); }
  static std::string Bulk() { return bulk_->path(); }

 private:
  static inline ScratchDir* csv_dir_ = nullptr;
  static inline ScratchDir* sample_ = nullptr;
  static inline ScratchDir* bulk_ = nullptr;
};

// A command killed at moments while it writes: from when `sign` shows
// that it has begun (its journal beside the file, or the copy's folder) to
// when the sign goes again (the unit committed, the copy renamed), as a
// whole run measured first shows them.
struct KillCase {
  const char* name;
  std::vector<std::string> args;  // "{CSV}" and "{DIR}" stand for the paths
  bool bulk;                      // on the bulk folder, else the sample one
  bool mendable_faults;
  const char* sign;               // a file in the data folder, or ".partial" under DIR
  std::string done;               // what a run with work to do begins its stdout with
};

void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }

class KillTest : public FaultFolders, public ::testing::WithParamInterface<KillCase> {};

std::vector<std::string> Args(const std::vector<std::string>& given, const std::string& csv,
                              const std::string& dir) {
  std::vector<std::string> args;
  for (const std::string& a : given) args.push_back(a == "{CSV}" ? csv : a == "{DIR}" ? dir : a);
  return args;
}

std::vector<std::string> Finished(const std::string& into) {
  std::vector<std::string> names;
  for (const std::string& name : Names(into))
    if (!name.ends_with(".partial")) names.push_back(name);
  return names;
}

TEST_P(KillTest, LeavesTheFilesAsBeforeOrDoneAndTheNextRunSucceeds) {
  const KillCase& c = GetParam();
  ScratchDir original;
  CopyFolder(c.bulk ? Bulk() : Sample(), original.path());
  if (c.mendable_faults) PlantMendableFaults(original.path());
  const std::map<std::string, std::string> before = DumpFolder(original.path());
  const CommandResult check_before = RunTolva({"check"}, original.path());
  const bool backup = std::string(c.sign) == ".partial";
  auto shown = [&](const ScratchDir& work, const ScratchDir& into) -> std::function<bool()> {
    if (backup) return [&into] { return HasPartial(into.path()); };
    const std::string sign = work.Path(c.sign);
    return [sign] { return fs::exists(sign); };
  };

  // A whole run: when it writes, and what it leaves.
  double from_ms = 0, to_ms = 0;
  std::map<std::string, std::string> after;
  CommandResult check_after;
  {
    ScratchDir work, into;
    CopyFolder(original.path(), work.path());
    const auto start = Clock::now();
    TolvaRun run(Args(c.args, Csv(), into.path()), work.path());
    const std::function<bool()> sign = shown(work, into);
    ASSERT_TRUE(WaitUntil(run, sign)) << c.sign << " never showed";
    from_ms = MsSince(start);
    WaitUntil(run, [&] { return !sign(); });
    to_ms = MsSince(start);
    const CommandResult r = run.Wait();
    ASSERT_EQ(r.status, 0) << Lines(r);
    ASSERT_EQ(r.out.rfind(c.done, 0), 0u) << r.out;
    after = DumpFolder(work.path());
    check_after = RunTolva({"check"}, work.path());
  }
  std::printf("%s: writes from %.0f ms to %.0f ms\n", c.name, from_ms, to_ms);

  int untouched = 0, done = 0;
  for (double fraction : {0.0, 0.3, 0.6, 0.9}) {
    SCOPED_TRACE(std::to_string(fraction) + " of the way");
    ScratchDir work, into;
    CopyFolder(original.path(), work.path());
    {
      TolvaRun run(Args(c.args, Csv(), into.path()), work.path());
      if (WaitUntil(run, shown(work, into))) {
        std::this_thread::sleep_for(
            std::chrono::duration<double, std::milli>(fraction * (to_ms - from_ms)));
        run.Kill(SIGKILL);
      }
      const CommandResult r = run.Wait();
      if (run.signal() != SIGKILL) {
        std::printf("%s: ran to the end before the kill at %.1f\n", c.name, fraction);
        EXPECT_EQ(r.status, 0) << Lines(r);
        continue;
      }
    }
    // What a person runs next: the check, before anything else has opened
    // the files.
    const CommandResult check = RunTolva({"check"}, work.path());
    const std::map<std::string, std::string> now = DumpFolder(work.path());
    if (now == before) {
      ++untouched;
      EXPECT_EQ(Lines(check), Lines(check_before));
    } else {
      // Killed past the point where the work is done (committed, or the
      // copy renamed): then it is done whole.
      ++done;
      EXPECT_TRUE(now == after) << "half done: " << DifferingFiles(now, after);
      EXPECT_EQ(Lines(check), Lines(check_after));
    }
    // A folder under a finished name is a whole copy that checks sound.
    for (const std::string& name : Finished(into.path())) {
      SCOPED_TRACE(name);
      EXPECT_EQ(DumpFolder(into.Path(name)), before);
      EXPECT_EQ(RunTolva({"check"}, into.Path(name)).status, 0);
    }
    const size_t finished = Finished(into.path()).size();
    const CommandResult again = RunTolva(Args(c.args, Csv(), into.path()), work.path());
    if (now != before && !backup) continue;  // done already: nothing to do again
    EXPECT_EQ(again.status, 0) << Lines(again);
    EXPECT_EQ(again.out.rfind(c.done, 0), 0u) << again.out;
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(DumpFolder(work.path()), after);
    if (backup) {
      EXPECT_EQ(Finished(into.path()).size(), finished + 1) << "beside what the kill left";
    }
  }
  std::printf("%s: killed runs: %d untouched, %d done whole\n", c.name, untouched, done);
  EXPECT_GT(untouched, 0) << "no kill came while it wrote: nothing was tried";
}

const KillCase kKillCases[] = {
    {"import", {"import", "receivables", "{CSV}"}, false, false, "RECVABLE.DAT-journal",
     "import: 40000 records added to RECVABLE.DAT\n"},
    {"repair", {"check", "--repair"}, true, true, "RECVABLE.DAT-journal", "RECVABLE.DAT: error: "},
    {"backup", {"backup", "{DIR}"}, true, false, ".partial", "backup: "},
};

INSTANTIATE_TEST_SUITE_P(Commands, KillTest, ::testing::ValuesIn(kKillCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The environment that has the program kill itself just before it deletes
// its `at`-th rollback journal (tests/journal_delete_kill.cc).
std::vector<std::string> KillAtJournalDelete(const char* at) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {std::string("LD_PRELOAD=") + TOLVA_JOURNAL_DELETE_KILL,
          std::string("TOLVA_KILL_AT_JOURNAL_DELETE=") + at,
          // A library before the sanitizer's own is what the test means.
          std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"};
}

// A repair that mends two files commits them as one unit: stopped between
// the two files' commits (just before the second journal is deleted, by a
// library preloaded into the program), the files are repaired whole or
// not at all, never one file of the two.
TEST(RepairAcrossFiles, KilledBetweenTheFilesCommitsMendsBothOrNeither) {
  ScratchDir original;
  FillSampleFolder(original.path());
  PlantMendableFaults(original.path());
  const std::map<std::string, std::string> before = DumpFolder(original.path());
  std::map<std::string, std::string> after;
  {
    ScratchDir work;
    CopyFolder(original.path(), work.path());
    ASSERT_EQ(RunTolva({"check", "--repair"}, work.path()).status, 0);
    after = DumpFolder(work.path());
  }
  for (const char* at : {"1", "2"}) {
    SCOPED_TRACE(std::string("journal ") + at);
    ScratchDir work;
    CopyFolder(original.path(), work.path());
    TolvaRun run({"check", "--repair"}, work.path(), KillAtJournalDelete(at));
    const CommandResult r = run.Wait();
    ASSERT_EQ(run.signal(), SIGKILL) << Lines(r);
    const std::map<std::string, std::string> now = DumpFolder(work.path());
    EXPECT_TRUE(now == before || now == after)
        << "RECVABLE.DAT " << (now.at("RECVABLE.DAT") == after.at("RECVABLE.DAT") ? "" : "not ")
        << "repaired, PAYMNTS.DAT " << (now.at("PAYMNTS.DAT") == after.at("PAYMNTS.DAT") ? "" : "not ")
        << "repaired";
    std::printf("killed at journal %s: %s\n", at,
                now == before ? "untouched" : now == after ? "repaired whole" : "half repaired");
  }
}

// A write and its journal entry commit as one unit over the two files:
// stopped between the two files' commits (just before the first or the
// second journal is deleted), the import is in both files or in neither,
// and the journal's replay gives the charges file.
TEST(JournalAcrossFiles, AnImportKilledBetweenTheFileAndTheJournalIsInBothOrNeither) {
  ScratchDir original, csv_dir;
  FillSampleFolder(original.path());
  const std::string csv = csv_dir.Path("ONE.CSV");
  std::ofstream(csv) << "DATE,CUSNO,REF,DESC,AMOUNT\n1989-03-01,C0001,K1,SERVICE CALL,87.15\n";
  const std::map<std::string, std::string> before = DumpFolder(original.path());
  std::map<std::string, std::string> after;
  {
    ScratchDir work;
    CopyFolder(original.path(), work.path());
    ASSERT_EQ(RunTolva({"import", "receivables", csv}, work.path()).status, 0);
    after = DumpFolder(work.path());
  }
  ASSERT_NE(before.at("JOURNAL.DAT"), after.at("JOURNAL.DAT"));
  for (const char* at : {"1", "2"}) {
    SCOPED_TRACE(std::string("journal ") + at);
    ScratchDir work;
    CopyFolder(original.path(), work.path());
    TolvaRun run({"import", "receivables", csv}, work.path(), KillAtJournalDelete(at));
    const CommandResult r = run.Wait();
    ASSERT_EQ(run.signal(), SIGKILL) << Lines(r);
    const std::map<std::string, std::string> now = DumpFolder(work.path());
    EXPECT_TRUE(now == before || now == after) << "half done: " << DifferingFiles(now, after);
    EXPECT_EQ(testing::ReplayFindings(work.path()), "");
    std::printf("import killed at journal %s: %s\n", at,
                now == before ? "untouched" : now == after ? "in both" : "in one");
  }
}

// The unit over several files needs the first file as the connection's own
// database; a first file that is no database must still not keep the
// others from being checked, or from being copied.
TEST(RepairAcrossFiles, AFirstFileThatIsNoDatabaseLeavesTheOthersChecked) {
  ScratchDir dir, into;
  FillSampleFolder(dir.path());
  std::ofstream(dir.Path("RECVABLE.DAT"), std::ios::binary | std::ios::trunc)
      << std::string(4096, 'x');
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"check"}, std::vector<std::string>{"check", "--repair"}}) {
    const CommandResult r = RunTolva(args, dir.path());
    EXPECT_EQ(r.status, 1) << Lines(r);
    EXPECT_EQ(r.out.rfind("RECVABLE.DAT: error: cannot be read: file is not a database\n"
                          "check: 7 files, 1 error, 0 warnings",
                          0),
              0u)
        << r.out;
  }
  const CommandResult b = RunTolva({"backup", into.path()}, dir.path());
  EXPECT_EQ(b.status, 1);
  EXPECT_EQ(b.err, "tolva: cannot copy RECVABLE.DAT: file is not a database\n");
  EXPECT_EQ(Names(into.path()), std::vector<std::string>{});
}

// A command whose disk fills while it writes: the data folder (import,
// repair) or the backup folder on a small file system of its own, filled
// but for a little room.
struct FullDiskCase {
  const char* name;
  std::vector<std::string> args;  // "{CSV}" and "{DIR}" stand for the paths
  bool bulk;
  bool mendable_faults;
  bool data_on_disk;  // else the backup folder is
  std::string done;   // what a run to the end begins its stdout with
};

void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }

class FullDiskTest : public FaultFolders, public ::testing::WithParamInterface<FullDiskCase> {};

uintmax_t FolderBytes(const std::string& dir) {
  uintmax_t bytes = 0;
  for (const auto& e : fs::directory_iterator(dir)) bytes += fs::file_size(e.path());
  return bytes;
}

TEST_P(FullDiskTest, FailsWithOneLineLeavesTheFilesAndSucceedsOnceThereIsRoom) {
  const FullDiskCase& c = GetParam();
  ScratchDir scratch_data, scratch_into;
  const std::string source = c.bulk ? Bulk() : Sample();
  SmallDisk disk(FolderBytes(Bulk()) / 512 + 8192);
  if (!disk.ok()) GTEST_SKIP() << "cannot mount a small file system here";
  const std::string data = c.data_on_disk ? disk.path() : scratch_data.path().string();
  const std::string into = c.data_on_disk ? scratch_into.path().string() : disk.path();
  CopyFolder(source, data);
  if (c.mendable_faults) PlantMendableFaults(data);
  const std::map<std::string, std::string> before = DumpFolder(data);
  // The files, and what may come beside them: the lock file a writing
  // command leaves, and the filler.
  auto names_of = [&] {
    std::vector<std::string> names;
    for (const std::string& name : Names(data))
      if (name != "TOLVA.LCK" && name != "filler") names.push_back(name);
    return names;
  };
  const std::vector<std::string> names = names_of();
  const CommandResult check_before = RunTolva({"check"}, data);
  const std::string filler = disk.path() + "/filler";
  {
    const uintmax_t room = 64 * 1024;
    std::ofstream out(filler, std::ios::binary);
    out << std::string(fs::space(disk.path()).available - room, 'x');
    ASSERT_TRUE(out.good());
  }

  const CommandResult r = RunTolva(Args(c.args, Csv(), into), data);
  EXPECT_EQ(r.status, 1) << Lines(r);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.err.rfind("tolva: ", 0), 0u) << r.err;
  EXPECT_TRUE(std::regex_search(r.err, std::regex("DISK FULL|disk is full|No space left")))
      << r.err;
  EXPECT_EQ(r.out.find("repaired"), std::string::npos) << "told as done:\n" << r.out;
  std::printf("%s on a full disk: %s", c.name, r.err.c_str());
  EXPECT_EQ(names_of(), names) << "nothing left beside the files";
  EXPECT_EQ(Lines(RunTolva({"check"}, data)), Lines(check_before));
  EXPECT_EQ(DumpFolder(data), before);
  if (!c.data_on_disk) {
    EXPECT_EQ(Names(into), std::vector<std::string>{"filler"}) << "no half copy left";
  }

  fs::remove(filler);
  const CommandResult again = RunTolva(Args(c.args, Csv(), into), data);
  EXPECT_EQ(again.status, 0) << Lines(again);
  EXPECT_EQ(again.out.rfind(c.done, 0), 0u) << again.out;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(RunTolva({"check"}, data).out.rfind("check: 7 files, 0 errors", 0), 0u);
}

const FullDiskCase kFullDiskCases[] = {
    {"import", {"import", "receivables", "{CSV}"}, false, false, true,
     "import: 40000 records added to RECVABLE.DAT\n"},
    {"repair", {"check", "--repair"}, true, true, true, "RECVABLE.DAT: error: "},
    {"backup", {"backup", "{DIR}"}, true, false, false, "backup: "},
};

INSTANTIATE_TEST_SUITE_P(Commands, FullDiskTest, ::testing::ValuesIn(kFullDiskCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolva::testing
