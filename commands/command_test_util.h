// Test helpers of the commands: the built program run as a person runs it
// (arguments, environment, the folder it starts in; its exit status, stdout
// and stderr), a data folder of the test's own with a small set of records
// (arbitrary cents, credits, a code-page character, a comma and a quote in
// texts), and readers of what the commands write (CSV by libcsv).
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "reports/print_test_fixture.h"
#include "testing/scratch_dir.h"

namespace tolva::testing {

struct CommandResult {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs the built `tolva` with `args` in `cwd`, stdin from /dev/null,
// TOLVA_TODAY set to the fixture's day (1990-01-01) unless `env` sets it,
// the other TOLVA_ variables unset, plus `env` ("NAME=value", in place of
// the test's own value of NAME).
CommandResult RunTolva(const std::vector<std::string>& args, const std::string& cwd,
                       const std::vector<std::string>& env = {});

// The same run started in the background, for a test that stops it part
// way (a kill) while it works. The process is killed and reaped when the
// object goes, however the test ends.
class TolvaRun {
 public:
  TolvaRun(const std::vector<std::string>& args, const std::string& cwd,
           const std::vector<std::string>& env = {});
  ~TolvaRun();
  TolvaRun(const TolvaRun&) = delete;
  TolvaRun& operator=(const TolvaRun&) = delete;
  // Whether it is still running (not yet reaped).
  bool Running();
  void Kill(int signal);
  // Waits for the end: the exit status (-1 when a signal ended it, as
  // `signal` then says), stdout and stderr.
  CommandResult Wait();
  int signal() const { return signal_; }

 private:
  ScratchDir scratch_;  // stdout and stderr
  pid_t pid_ = -1;
  int wstatus_ = 0;
  bool reaped_ = false;
  int signal_ = 0;
};

// The fixture's day as TOLVA_TODAY takes it.
inline constexpr const char* kTestTodayIso = "1990-01-01";

// Fills the world's files with the sample records (and commits them, so
// that a command started now reads them).
void AddSampleRecords(PrintWorld& world);

// A folder after one posting run (run 1) over charges in arbitrary cents:
// C0001's cheque of 143.32 pays items 1 (89.95) and 2 (33.33) off and
// leaves credit 4 (-20.04); C0002's 100.07 reduces item 3 from 143.32 to
// 43.25.
struct PostedFolder {
  PostedFolder();
  // The bytes of every data file, the history's too.
  std::vector<std::string> Files() const;
  ScratchDir dir;
};

// Every record of a CSV text, each a list of fields; false in `*ok` when
// libcsv found it malformed.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text, bool* ok);

// Fills `dir` with the data files holding the sample records, made through
// the data layer and closed again, so that a command may write in them.
void FillSampleFolder(const std::string& dir);

// Runs `sql` on the data file `file` of `dir` with SQLite directly, as
// another tool would; fails the test when SQLite refuses it.
void RunSql(const std::string& dir, const std::string& file, const std::string& sql);

// Every row of every table of every .DAT file in `dir`, each value with
// its type, by file name: what the program reads of the files, for
// comparing them before and after. Each file is opened read-write as the
// program opens it, so a hot journal left by a kill is rolled back first.
std::map<std::string, std::string> DumpFolder(const std::string& dir);

}  // namespace tolva::testing
