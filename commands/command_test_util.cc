/*
 * Runs the built program as a child process and gives tests the folders, records and readers to
 * judge what it did. A TolvaRun forks and execs with output sent to files in its scratch folder;
 * Running and Wait reap the child once and keep its status, and the destructor kills one not yet
 * reaped. The sample records are written through a PrintWorld and committed before their files are
 * copied for a command to use. DumpFolder and RunSql reach the files through SQLite directly,
 * without the program's data layer.
 */
#include "commands/command_test_util.h"

#include <csv.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstdio>
#include <filesystem>

#include "accounts/accounts.h"
#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva::testing {

TolvaRun::TolvaRun(const std::vector<std::string>& args, const std::string& cwd,
                   const std::vector<std::string>& env) {
  const std::string out_path = scratch_.Path("out"), err_path = scratch_.Path("err");
  std::vector<std::string> argv_s = {std::string(TOLVA_BINARY_DIR) + "/tolva"};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  std::vector<std::string> env_s;
  // Names are compared with their '=' kept, so TOLVA_X=1 matches TOLVA_X=2 but not TOLVA_XY=1.
  auto given = [&](const std::string& var) {
    for (const std::string& e : env)
      if (e.substr(0, e.find('=') + 1) == var.substr(0, var.find('=') + 1)) return true;
    return false;
  };
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string var = *e;
    // No TOLVA_ variable of the tester's shell reaches the program, and a variable named in env is
    // left out here so that it isn't there twice.
    if (var.rfind("TOLVA_", 0) != 0 && !given(var)) env_s.push_back(var);
  }
  // A day of the caller's own replaces the fixture's: getenv finds the first.
  env_s.insert(env_s.end(), env.begin(), env.end());
  env_s.push_back(std::string("TOLVA_TODAY=") + kTestTodayIso);
  std::vector<char*> argv, envp;
  // The pointers lead into argv_s and env_s, so neither vector may change from here to the execve.
  for (std::string& a : argv_s) argv.push_back(a.data());
  for (std::string& e : env_s) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The files are opened before chdir, so a relative scratch path would still be found from the
    // test's own folder. A setup step that fails ends the child with 127, the same status as a
    // failed execve.
    if (in < 0 || out < 0 || err < 0 || chdir(cwd.c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setsid();  // no controlling terminal: the command is run as from cron
    execve(argv[0], argv.data(), envp.data());
    // _exit, not exit: the child is a copy of the test and must not run its exit handlers or flush
    // its buffered output a second time.
    _exit(127);
  }
  // A failed fork leaves pid_ at -1, and kill(-1, ...) would signal every process the user may
  // signal; counting it as reaped keeps Kill and the destructor from that.
  reaped_ = pid_ <= 0;
}

TolvaRun::~TolvaRun() {
  if (reaped_) return;
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
}

bool TolvaRun::Running() {
  // WNOHANG gives 0 while the child runs; once it has ended, its status stays in wstatus_ for a
  // later Wait.
  if (!reaped_ && waitpid(pid_, &wstatus_, WNOHANG) == pid_) reaped_ = true;
  return !reaped_;
}

void TolvaRun::Kill(int signal) {
  if (!reaped_) kill(pid_, signal);
}

CommandResult TolvaRun::Wait() {
  // If Running has reaped the child already, a second waitpid would fail; the kept status is used
  // instead.
  if (!reaped_ && pid_ > 0 && waitpid(pid_, &wstatus_, 0) == pid_) reaped_ = true;
  CommandResult result;
  if (pid_ > 0 && WIFEXITED(wstatus_)) result.status = WEXITSTATUS(wstatus_);
  signal_ = pid_ > 0 && WIFSIGNALED(wstatus_) ? WTERMSIG(wstatus_) : 0;
  result.out = ReadWholeFile(scratch_.Path("out"));
  result.err = ReadWholeFile(scratch_.Path("err"));
  return result;
}

CommandResult RunTolva(const std::vector<std::string>& args, const std::string& cwd,
                       const std::vector<std::string>& env) {
  return TolvaRun(args, cwd, env).Wait();
}

void AddSampleRecords(PrintWorld& w) {
  // A customer whose name holds a code-page character (0x82, e acute).
  w.AddCustomer("C0001", "CAF\x82 ROYAL", "12 MAIN ST", "SPRINGFIELD, IL 62701", 2175550100, "Y",
                "JO \"BOSS\" SMITH");
  w.AddCustomer("C0002", "NORTH HARDWARE", "9 ELM RD", "DAYTON OH", 0, "N");
  w.AddCustomer("C0003", "EVEN STEVENS", "", "", 0, "Y");
  // Charges and credits around the as-of day 1990-01-01 (69035).
  w.AddCharge("C0001", "CAF\x82 ROYAL", 69035, 89.95, "INV-1", "SERVICE CALL");
  // 30 and 31 days before the as-of day here, and 90 and 91 for C0002 below, put charges on both
  // sides of a day limit.
  w.AddCharge("C0001", "CAF\x82 ROYAL", 69035 - 30, 33.33, "INV-2", "PARTS, MISC");
  w.AddCharge("C0001", "CAF\x82 ROYAL", 69035 - 31, 0.07, "INV-3", "LABOR");
  w.AddCharge("C0001", "CAF\x82 ROYAL", 69035 - 75, -12.34, "CR-1", "RETURN");
  w.AddCharge("C0001", "CAF\x82 ROYAL", 69035 + 5, 500.00, "INV-9", "FUTURE");
  w.AddCharge("C0002", "NORTH HARDWARE", 69035 - 91, 143.32, "INV-4", "SERVICE CALL");
  w.AddCharge("C0002", "NORTH HARDWARE", 69035 - 90, 1234.56, "INV-5", "INSTALL");
  // 25.10 and -25.10 cancel, so this customer has items but a balance of 0.
  w.AddCharge("C0003", "EVEN STEVENS", 69035 - 10, 25.10, "INV-6", "LABOR");
  w.AddCharge("C0003", "EVEN STEVENS", 69035 - 2, -25.10, "CR-2", "CREDIT");
  w.AddPayment("C0001", "CAF\x82 ROYAL", 69035 - 1, 50.05, "CHECK 101");
  w.AddPayment("C0002", "NORTH HARDWARE", 69035, 0.07, "CASH");
  w.ctx.DES.DSCRPT = "SERVICE CALL";
  w.ctx.files.DES().Add();
  w.ctx.DES.DSCRPT = "PARTS, MISC";
  w.ctx.files.DES().Add();
  w.AddFormat(SampleFormat("01", "PLAIN"));
  ConRecord second = SampleFormat("02", "WITH \"QUOTES\"");
  second.NAME = "SECOND, \"QUOTED\" COMPANY";
  w.AddFormat(second);
  w.ctx.files.CommitUnit();
}

namespace {

struct CsvReader {
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> current;
};

}  // namespace

std::vector<std::vector<std::string>> ParseCsv(const std::string& text, bool* ok) {
  csv_parser parser;
  CsvReader reader;
  *ok = csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_EMPTY_IS_NULL) == 0;
  auto on_field = [](void* data, size_t n, void* r) {
    // CSV_EMPTY_IS_NULL hands an unquoted empty field over as a null pointer, which becomes an
    // empty string here.
    static_cast<CsvReader*>(r)->current.emplace_back(data ? static_cast<char*>(data) : "", n);
  };
  auto on_record = [](int, void* r) {
    auto* reader = static_cast<CsvReader*>(r);
    reader->records.push_back(std::move(reader->current));
    reader->current.clear();
  };
  if (*ok && csv_parse(&parser, text.data(), text.size(), on_field, on_record, &reader) !=
                 text.size())
    *ok = false;
  // Ends a last record that has no line end; under CSV_STRICT_FINI a quoted field still open makes
  // it fail.
  if (csv_fini(&parser, on_field, on_record, &reader) != 0) *ok = false;
  csv_free(&parser);
  return reader.records;
}

PostedFolder::PostedFolder() {
  FilesContext f(dir.path());
  AddItems(f.ctx, {Item("C0001", kTestToday, 89.95, "INV-1"),
                   Item("C0001", kTestToday + 1, 33.33, "INV-2"),
                   Item("C0002", kTestToday, 143.32, "INV-3")});
  AddPayments(f.ctx, {Payment("C0001", kTestToday + 10, 143.32, "CHECK 12", "SMITH, \"JR\""),
                      Payment("C0002", kTestToday + 20, 100.07, "CASH")});
  APLYPMT(f.ctx);
}

// The order is fixed, so two results compare entry by entry. JOURNAL.DAT is not listed: a change
// there alone goes unseen by such a comparison.
std::vector<std::string> PostedFolder::Files() const {
  std::vector<std::string> out;
  for (const char* name : {"RECVABLE.DAT", "DESCRPTS.DAT", "CUSTMERS.DAT", "PAYMNTS.DAT",
                           "CONAME.DAT", "POSTINGS.DAT"})
    out.push_back(ReadWholeFile(dir.Path(name)));
  return out;
}

// The world's files are committed before they are copied. copy_file throws when dir already holds
// a file of that name, so dir has to be free of them.
void FillSampleFolder(const std::string& dir) {
  PrintWorld world;
  AddSampleRecords(world);
  for (FileId id : kAllFiles) {
    const std::string name = world.ctx.files.file(id).name();
    if (std::filesystem::exists(world.dir + "/" + name))
      std::filesystem::copy_file(world.dir + "/" + name, dir + "/" + name);
  }
}

void RunSql(const std::string& dir, const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a mistyped name fails rather than making an empty database.
  // ASSERT_EQ returns from this helper only; the calling test runs on unless it checks.
  ASSERT_EQ(sqlite3_open_v2((dir + "/" + file).c_str(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << file << ": " << sql << ": " << message;
}

// A double as the bits it holds (hexadecimal floating point): two values
// print alike only when they are the same number.
static std::string ExactText(double value) {
  // 0.5 prints as 0x1p-1; the longest finite double in this form takes 24 characters, so 40 leave
  // room.
  char text[40];
  std::snprintf(text, sizeof text, "%a", value);
  return text;
}

// Every row of every table of every file in `dir`, each value with its
// type (an amount as its exact bits); the activity journal's entries
// without their date, time and process. Rows, not file bytes: after a rollback SQLite may leave a file
// longer than it was, with free pages and counters of its own, while what
// the program reads (records, counts, layout, indexes' definitions) is
// the same. Each file is opened read-write as the program opens it, so a
// hot journal left by a kill is rolled back first, as on the program's
// next start.
std::map<std::string, std::string> DumpFolder(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".DAT")) continue;
    sqlite3* db = nullptr;
    std::string& text = out[name];
    if (sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
      // The failure becomes the file's text, so it shows up in a comparison and the other files
      // are still dumped. SQLite may give a handle even then, which has to be closed.
      text = std::string("cannot open: ") + sqlite3_errmsg(db);
      sqlite3_close(db);
      continue;
    }
    auto rows = [&](const std::string& sql) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        text += sql + ": " + sqlite3_errmsg(db) + "\n";
        return std::vector<std::string>{};
      }
      std::vector<std::string> got;
      while (sqlite3_step(s) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
          const int type = sqlite3_column_type(s, c);
          const char* p = static_cast<const char*>(sqlite3_column_blob(s, c));
          // Each value is |type:text with SQLite's type number: the integer 42 is |1:42, the text
          // 42 is |3:42, and NULL is |5: with nothing after it.
          row += "|" + std::to_string(type) + ":" +
                 (type == SQLITE_FLOAT ? ExactText(sqlite3_column_double(s, c))
                                       : std::string(p ? p : "", sqlite3_column_bytes(s, c)));
        }
        got.push_back(row);
      }
      sqlite3_finalize(s);
      return got;
    };
    std::vector<std::string> tables;
    for (const std::string& row :
         rows("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name")) {
      text += row + "\n";
      // The prefix is 11 characters, so the name runs from there to the next bar:
      // |3:table|3:ENTRIES|3:ENTRIES| gives ENTRIES. A table name holding a bar would be cut
      // short.
      if (row.starts_with("|3:table|3:")) tables.push_back(row.substr(11, row.find('|', 11) - 11));
    }
    // The journal's entries without when and by which process: two runs of
    // the same work differ in those alone.
    const bool journal = name == "JOURNAL.DAT";
    for (const std::string& table : tables)
      for (const std::string& row :
           rows(journal && table == "ENTRIES"
                    ? "SELECT RECNO, USER, KIND, SOURCE, RUN FROM ENTRIES ORDER BY rowid"
                    : "SELECT * FROM \"" + table + "\" ORDER BY rowid"))
        text += table + row + "\n";
    sqlite3_close(db);
  }
  return out;
}

}  // namespace tolva::testing
