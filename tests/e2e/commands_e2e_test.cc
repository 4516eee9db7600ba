// Every command as a person runs it (the real binary: exit status, stdout,
// stderr) against the files the console program made through its screens
// (console_folder.h): the printouts beside the same printouts from the
// menus, export then import, aging against a table worked out by hand,
// check and repair, backups taken while the console writes, the commands
// that write refused beside a running console, and the progress line on a
// real terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_test_util.h"
#include "testing/scratch_dir.h"
#include "tests/e2e/console_folder.h"
#include "tests/e2e/screen_checks.h"
#include "tests/e2e/sql_files.h"
#include "tests/e2e/tmux_session.h"
#include "tests/e2e/tolva_app.h"

namespace tolva::e2e {
namespace {

namespace fs = std::filesystem;
using testing::CommandResult;
using testing::ScratchDir;

// The day the console's files were typed on.
const std::vector<std::string> kToday = {std::string("TOLVA_TODAY=") + kTodayIso};

const char* const kFiles[] = {"customers", "descriptions", "formats", "receivables", "payments"};
const std::map<std::string, std::string> kTables = {
    {"customers", "CUSTMERS"}, {"descriptions", "DESCRPTS"}, {"formats", "CONAME"},
    {"receivables", "RECVABLE"}, {"payments", "PAYMNTS"}};

CommandResult Tolva(const std::vector<std::string>& args, const std::string& dir) {
  return testing::RunTolva(args, dir, kToday);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    at = end + 1;
  }
  return lines;
}

// Every field of every record of a file but its record number, as bytes,
// in order; and the count the file keeps.
std::vector<std::string> Dump(const std::string& dir, const std::string& word) {
  const std::string table = kTables.at(word);
  const std::string path = dir + "/" + table + ".DAT";
  std::string columns;
  for (const std::string& name :
       SqlRows(path, "SELECT name FROM pragma_table_info('" + table + "') WHERE name <> 'RECNO'")) {
    columns += (columns.empty() ? "" : " || '|' || ") + std::string("hex(\"") + name + "\")";
  }
  std::vector<std::string> rows =
      SqlRows(path, "SELECT " + columns + " FROM \"" + table + "\" ORDER BY 1");
  for (const std::string& count : SqlRows(path, "SELECT RECORDS FROM COUNT")) {
    rows.push_back("count " + count);
  }
  return rows;
}

// A copy of the console's folder for one test to change.
class ConsoleFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(ConsoleFolder().empty());
    CopyFiles(ConsoleFolder(), dir_.path());
    fs::remove(dir_.Path("TOLVA.LCK"));
  }
  std::string dir() const { return dir_.path().string(); }

  ScratchDir dir_;
  ScratchDir out_;  // what the commands write, outside the data folder
};

// ---------------------------------------------------------------------------
// print: the bytes the menus print.

struct Printout {
  const char* name;
  std::vector<std::string> options;
};
const Printout kPrintouts[] = {
    {"daily", {"--date", "1991-02-20"}},
    {"detailed", {}},
    {"summary", {}},
    {"payments", {}},
    {"accounts", {}},
    {"labels", {}},
    {"formats", {}},
    {"small-statements", {"--statement-date", "MARCH 15, 1991", "--last-date", "1991-03-15"}},
    // The last date as the screens type it.
    {"letter-statements",
     {"--statement-date", "MARCH 15, 1991", "--format", "1", "--last-date", "3/15/91"}},
};

class PrintFromMenus : public ConsoleFiles {
 protected:
  // From the main menu, each printout of kPrintouts in turn; the printer
  // file after each.
  void PrintEach(TolvaApp& app, std::vector<size_t>* sizes) {
    auto printed = [&] {
      // Each printout ends the same way: wait until the file stops growing.
      std::string last = app.Printed();
      for (int quiet = 0; quiet < 10;) {
        usleep(30000);
        const std::string now = app.Printed();
        quiet = now == last && !now.empty() && now.size() > (sizes->empty() ? 0 : sizes->back())
                    ? quiet + 1
                    : 0;
        last = now;
      }
      sizes->push_back(last.size());
    };
    auto back = [&] {
      app.Keys({"Escape"});
      ASSERT_TRUE(app.AwaitCells(9, 32, " Charges by Date ", 0x07));
    };
    app.Keys({"r", "Enter"});
    ASSERT_TRUE(app.Await(" Daily Report "));
    app.Keys({"Enter"});
    ASSERT_TRUE(app.Await("Date to Print:"));
    app.Enter("2/20/91");
    ASSERT_TRUE(app.AwaitGone("Date to Print:"));
    printed();
    app.Keys({"d", "Enter"});
    printed();
    app.Keys({"s", "Enter"});
    printed();
    ASSERT_NO_FATAL_FAILURE(back());
    app.Keys({"p", "Enter"});
    ASSERT_TRUE(app.Await(" Payment Entries "));
    app.Keys({"l", "Enter"});
    printed();
    ASSERT_NO_FATAL_FAILURE(back());
    app.Keys({"c", "c", "Enter"});
    ASSERT_TRUE(app.Await("CUSTOMER LISTING"));
    app.Keys({"Enter"});
    printed();
    app.Keys({"l", "Enter"});
    ASSERT_TRUE(app.Await("Place LABELS in printer and press ENTER"));
    app.Keys({"Enter"});
    ASSERT_TRUE(app.AwaitGone("Place LABELS"));
    printed();
    ASSERT_NO_FATAL_FAILURE(back());
    app.Keys({"c", "c", "c", "Enter"});
    ASSERT_TRUE(app.Await(" Print Listing  "));
    app.Keys({"p", "Enter"});
    printed();
    ASSERT_NO_FATAL_FAILURE(back());
    app.Keys({"s", "Enter"});
    ASSERT_TRUE(app.Await(" Small Size "));
    app.Keys({"Enter"});
    ASSERT_TRUE(app.Await("PRINT SMALL STATEMENTS"));
    app.Enter("MARCH 15, 1991");
    app.Enter("3/15/91");
    ASSERT_TRUE(app.AwaitGone("PRINT SMALL STATEMENTS"));
    printed();
    app.Keys({"l", "Enter"});
    ASSERT_TRUE(app.Await("LETTER SIZE STATEMENTS"));
    app.Keys({"Enter"});  // the statement date the small ones were given
    ASSERT_TRUE(app.Await("COMPANY FORMATS"));
    app.Keys({"Enter"});  // format 1
    ASSERT_TRUE(app.AwaitAt(15, 41, "1 "));
    app.Keys({"Enter"});  // the last date, likewise
    ASSERT_TRUE(app.AwaitGone("LETTER SIZE STATEMENTS"));
    printed();
    ASSERT_NO_FATAL_FAILURE(back());
  }
};

TEST_F(PrintFromMenus, EveryPrintoutOfTheCommandIsTheMenusOwnByteForByte) {
  std::vector<std::string> commanded;
  for (const Printout& p : kPrintouts) {
    const std::string file = out_.Path(std::string(p.name) + ".txt");
    std::vector<std::string> args = {"print", p.name};
    args.insert(args.end(), p.options.begin(), p.options.end());
    args.insert(args.end(), {"-o", file});
    const CommandResult r = Tolva(args, dir());
    EXPECT_EQ(r.status, 0) << p.name << ": " << r.err;
    EXPECT_EQ(r.out + r.err, "") << p.name;
    commanded.push_back(ReadFileBytes(file));
    EXPECT_FALSE(commanded.back().empty()) << p.name;
  }
  // The same data folder from the menus, printing into a file beside it.
  TolvaApp app(dir(), {.printer_file = "PRINTOUT.TXT"});
  ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
  std::vector<size_t> sizes;
  ASSERT_NO_FATAL_FAILURE(PrintEach(app, &sizes)) << app->Capture();
  ASSERT_TRUE(app.Quit());
  const std::string printer = app.Printed();
  ASSERT_EQ(sizes.size(), std::size(kPrintouts));
  EXPECT_EQ(sizes.back(), printer.size());
  size_t from = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    EXPECT_TRUE(SamePrintout(printer.substr(from, sizes[i] - from), commanded[i]))
        << kPrintouts[i].name;
    from = sizes[i];
  }
}

// ---------------------------------------------------------------------------
// export, then import into an empty folder.

TEST_F(ConsoleFiles, ExportedThenImportedIntoAnEmptyFolderGivesTheSameRecords) {
  const ScratchDir empty;
  std::map<std::string, std::string> csv, json;
  for (const char* file : kFiles) {
    const std::string path = out_.Path(std::string(file) + ".csv");
    const CommandResult r = Tolva({"export", file, "-o", path}, dir());
    ASSERT_EQ(r.status, 0) << file << ": " << r.err;
    csv[file] = ReadFileBytes(path);
    const CommandResult j = Tolva({"export", file, "--json"}, dir());
    ASSERT_EQ(j.status, 0) << file << ": " << j.err;
    json[file] = j.out;
  }
  // The code-page letter and the quotes came through as typed.
  EXPECT_NE(csv["customers"].find("\"MÜLLER, KARL\",200,\"3 \"\"OLD\"\" MILL RD\""),
            std::string::npos)
      << csv["customers"];
  EXPECT_NE(csv["receivables"].find("1991-03-05,BAKER SUPPLY CO,300,,PAYMENT,-9.90"),
            std::string::npos)
      << csv["receivables"];
  // Customers first: the charges and payments name them.
  for (const char* file : kFiles) {
    const CommandResult r =
        Tolva({"import", file, out_.Path(std::string(file) + ".csv")}, empty.path());
    EXPECT_EQ(r.status, 0) << file << ": " << r.err;
  }
  for (const char* file : kFiles) {
    const CommandResult r = Tolva({"export", file}, empty.path());
    EXPECT_EQ(r.out, csv[file]) << file;
    EXPECT_EQ(Tolva({"export", file, "--json"}, empty.path()).out, json[file]) << file;
    EXPECT_EQ(Dump(empty.path(), file), Dump(dir(), file)) << file;
  }
  const CommandResult check = Tolva({"check"}, empty.path());
  EXPECT_EQ(check.status, 0) << check.out;
}

// ---------------------------------------------------------------------------
// aging against a table worked out by hand.
//
// As of 3/15/91 (30,60,90): 100 has INV001 of 1/05 (69 days), INV002 of
// 2/01 (42), INV003 of 3/10 (5), and INV007 of 3/20, after the day; 200 has
// INV004 of 12/01/90 (104) and INV005 of 2/20 (23); 300 the credit of 3/05
// (10). As of 3/01/91 (15,45,75) the posting run of 3/15 is taken back:
// INV006 of 3/01 is open at 40.10 and the credit not yet there; INV001 is
// 55 days, INV002 28, INV004 90, INV005 9. As of 3/20/91 nothing is after.

struct AgingCase {
  std::vector<std::string> args;
  std::vector<std::string> csv;
};
const AgingCase kAging[] = {
    {{},
     {"CUSNO,NAME,CURRENT,31-60,61-90,OVER 90,TOTAL",
      "100,ACME HARDWARE,0.07,33.33,89.95,0.00,123.35",
      "200,\"MÜLLER, KARL\",250.00,0.00,0.00,143.32,393.32",
      "300,BAKER SUPPLY CO,-9.90,0.00,0.00,0.00,-9.90"}},
    {{"--as-of", "1991-03-01", "--buckets", "15,45,75"},
     {"CUSNO,NAME,CURRENT,16-45,46-75,OVER 75,TOTAL",
      "100,ACME HARDWARE,0.00,33.33,89.95,0.00,123.28",
      "200,\"MÜLLER, KARL\",250.00,0.00,0.00,143.32,393.32",
      "300,BAKER SUPPLY CO,40.10,0.00,0.00,0.00,40.10"}},
    {{"--as-of", "3/20/91"},
     {"CUSNO,NAME,CURRENT,31-60,61-90,OVER 90,TOTAL",
      "100,ACME HARDWARE,12.41,33.33,89.95,0.00,135.69",
      "200,\"MÜLLER, KARL\",250.00,0.00,0.00,143.32,393.32",
      "300,BAKER SUPPLY CO,-9.90,0.00,0.00,0.00,-9.90"}},
};

// The customer totals of the summary report, in its order.
std::vector<std::string> SummaryTotals(const std::string& printout) {
  std::vector<std::string> totals;
  for (const std::string& line : Lines(printout)) {
    const size_t at = line.find("* * *  TOTAL");
    if (at == std::string::npos) continue;
    std::string amount = line.substr(line.find_first_not_of(' ', at + 12));
    amount = amount.substr(0, amount.find_last_not_of(' ') + 1);
    // 9.90- as the CSV writes it.
    if (amount.back() == '-') amount = "-" + amount.substr(0, amount.size() - 1);
    totals.push_back(amount);
  }
  return totals;
}

TEST_F(ConsoleFiles, AgingIsTheHandWorkedTableAndItsTotalsTheSummarys) {
  for (const AgingCase& c : kAging) {
    std::vector<std::string> args = {"aging", "--csv"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandResult r = Tolva(args, dir());
    const std::string what = c.args.empty() ? "today" : c.args[1];
    EXPECT_EQ(r.status, 0) << what << ": " << r.err;
    EXPECT_EQ(Lines(r.out), c.csv) << what;
  }
  // The printout: the same figures, credits as the listings show them, and
  // the item after the day counted.
  const CommandResult printout = Tolva({"aging", "-o", "-"}, dir());
  EXPECT_EQ(printout.status, 0) << printout.err;
  for (const char* line :
       {" 100   ACME HARDWARE           0.07      33.33      89.95       0.00     123.35 ",
        " 300   BAKER SUPPLY CO         9.90-      0.00       0.00       0.00       9.90-",
        "       * * *  TOTALS         240.17      33.33      89.95     143.32     506.77 ",
        "       1 ITEM DATED AFTER  3/15/91 LEFT OUT"}) {
    EXPECT_NE(printout.out.find(line), std::string::npos) << line << "\n" << printout.out;
  }
  // The totals per customer equal the summary report's for the same items:
  // the menus' own summary holds every item, as aging does once nothing is
  // after its day; a summary as of a past day the same items as aging then.
  struct Pair {
    std::vector<std::string> summary;
    std::vector<std::string> aging;
  };
  for (const Pair& p : {Pair{{}, {"--as-of", "1991-03-20"}},
                        Pair{{"--as-of", "1991-03-01"}, {"--as-of", "1991-03-01"}}}) {
    std::vector<std::string> summary = {"print", "summary", "-o", "-"};
    summary.insert(summary.end(), p.summary.begin(), p.summary.end());
    std::vector<std::string> aging = {"aging", "--csv"};
    aging.insert(aging.end(), p.aging.begin(), p.aging.end());
    std::vector<std::string> aged;
    for (const std::string& line : Lines(Tolva(aging, dir()).out)) {
      if (line.rfind("CUSNO", 0) != 0) aged.push_back(line.substr(line.rfind(',') + 1));
    }
    const std::vector<std::string> totals = SummaryTotals(Tolva(summary, dir()).out);
    EXPECT_EQ(totals, aged) << p.aging[1];
    EXPECT_EQ(totals.size(), 3u);
  }
}

// ---------------------------------------------------------------------------
// check, a planted fault, repair.

struct PlantedFault {
  const char* what;
  const char* data_file;
  const char* sql;
  const char* found;  // in the check's line
  const char* export_word;
};
const PlantedFault kFaults[] = {
    {"a string written short by another tool", "CUSTMERS.DAT",
     "UPDATE CUSTMERS SET ADDR1 = CAST('4 OAK AVE' AS BLOB) WHERE RECNO = 3",
     "CUSTMERS.DAT: error: record 3: ADDR1 is 9 bytes long, not 25", "customers"},
    {"the kept count off", "RECVABLE.DAT", "UPDATE COUNT SET RECORDS = 9",
     "RECVABLE.DAT: error:", "receivables"},
};

TEST_F(ConsoleFiles, CheckIsCleanOnTheConsolesFilesFindsAPlantedFaultAndRepairMendsIt) {
  const CommandResult clean = Tolva({"check"}, dir());
  EXPECT_EQ(clean.status, 0) << clean.out;
  EXPECT_EQ(clean.out, "check: 7 files, 0 errors, 0 warnings\n");
  EXPECT_EQ(clean.err, "");
  for (const PlantedFault& f : kFaults) {
    SCOPED_TRACE(f.what);
    const ScratchDir copy;
    CopyFiles(dir(), copy.path());
    const std::string before = Tolva({"export", f.export_word}, copy.path()).out;
    testing::RunSql(copy.path(), f.data_file, f.sql);
    const CommandResult found = Tolva({"check"}, copy.path());
    EXPECT_EQ(found.status, 1);
    EXPECT_NE(found.out.find(f.found), std::string::npos) << found.out;
    EXPECT_NE(found.out.find("check: 7 files, 1 error, 0 warnings\n"), std::string::npos)
        << found.out;
    const CommandResult repair = Tolva({"check", "--repair"}, copy.path());
    EXPECT_EQ(repair.status, 0) << repair.out << repair.err;
    EXPECT_NE(repair.out.find("-- repaired: "), std::string::npos) << repair.out;
    EXPECT_NE(repair.out.find("1 repaired, 0 errors, 0 warnings left"), std::string::npos)
        << repair.out;
    const CommandResult after = Tolva({"check"}, copy.path());
    EXPECT_EQ(after.status, 0) << after.out;
    EXPECT_EQ(Tolva({"export", f.export_word}, copy.path()).out, before);
  }
}

// ---------------------------------------------------------------------------
// Beside a console working in the folder.

// The charges a console enters one after another: a reference each, fixed
// width so that none is part of another.
std::string LoadRef(int i) {
  char ref[8];
  std::snprintf(ref, sizeof ref, "L%03d", i);
  return ref;
}
// Amounts in arbitrary cents.
std::string LoadAmount(int i) {
  char amount[16];
  std::snprintf(amount, sizeof amount, "%d.%02d", 1 + i * 7 % 90, (i * 37 + 7) % 100);
  return amount;
}

// The references of the load charges a folder holds, by the export.
std::vector<std::string> LoadRefsIn(const std::string& dir) {
  std::vector<std::string> refs;
  for (const std::string& line : Lines(Tolva({"export", "receivables"}, dir).out)) {
    const size_t at = line.find(",L");
    if (at != std::string::npos) refs.push_back(line.substr(at + 1, 4));
  }
  std::sort(refs.begin(), refs.end());
  return refs;
}

TEST_F(ConsoleFiles, BackupsTakenWhileTheConsoleEntersChargesAreWholeAndNothingIsLost) {
  constexpr int kCharges = 40;
  TolvaApp app(dir());
  ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
  app.Keys({"Enter"});
  ASSERT_TRUE(app.Await("CHARGES BY DATE"));

  // Backups one after another for as long as the console types.
  std::atomic<bool> typing{true};
  std::vector<CommandResult> backups;
  std::thread backer([&] {
    while (typing) backups.push_back(Tolva({"backup", out_.path()}, dir()));
  });
  // The table shows only the first screenful of today's charges: each save
  // is waited for in the file, as a reader beside the console sees it (the
  // export waits out a write as the backup does), and the form gone.
  int saved = 0;
  for (int i = 1; i <= kCharges && saved == i - 1; ++i) {
    app->SendKeys(ChargeKeys("100", LoadRef(i), LoadAmount(i)));
    for (int tries = 0; tries < 500 && saved < i; ++tries) {
      usleep(20000);
      if (LoadRefsIn(dir()).size() == static_cast<size_t>(i) &&
          app->Capture().find("Record will be Added") == std::string::npos) {
        saved = i;
      }
    }
  }
  typing = false;
  backer.join();
  ASSERT_EQ(saved, kCharges) << app->Capture();
  app.Keys({"Escape"});
  ASSERT_TRUE(app.Await("MAIN MENU"));
  ASSERT_TRUE(app.Quit());

  ASSERT_GE(backups.size(), 3u);
  size_t held_before = 0;
  for (const CommandResult& b : backups) {
    ASSERT_EQ(b.status, 0) << b.out << b.err;
    const std::string first = Lines(b.out).at(0);
    ASSERT_EQ(first.rfind("backup: ", 0), 0u) << b.out;
    EXPECT_NE(b.out.find("check of the copy: 7 files, 0 errors, 0 warnings"), std::string::npos)
        << b.out;
    const std::string copy = first.substr(8);
    // Checked again as a person would check a copy before restoring it:
    // every index entry, the kept counts against the rows.
    const CommandResult check = Tolva({"check"}, copy);
    EXPECT_EQ(check.status, 0) << copy << ":\n" << check.out;
    // The charges the copy holds are the first ones entered, each whole: a
    // copy is taken between two saves, never inside one, and never holds
    // fewer than the copy before it.
    const std::vector<std::string> refs = LoadRefsIn(copy);
    for (size_t i = 0; i < refs.size(); ++i) EXPECT_EQ(refs[i], LoadRef(i + 1)) << copy;
    EXPECT_GE(refs.size(), held_before) << copy;
    held_before = refs.size();
    for (const std::string& line : Lines(Tolva({"export", "receivables"}, copy).out)) {
      const size_t at = line.find(",L");
      if (at == std::string::npos) continue;
      const int i = std::stoi(line.substr(at + 2, 3));
      EXPECT_EQ(line.substr(line.rfind(',') + 1), LoadAmount(i)) << line;
    }
  }
  // Every save of the console is in its files.
  std::vector<std::string> all;
  for (int i = 1; i <= kCharges; ++i) all.push_back(LoadRef(i));
  EXPECT_EQ(LoadRefsIn(dir()), all);
  const CommandResult check = Tolva({"check"}, dir());
  EXPECT_EQ(check.status, 0) << check.out;
}

// The console shares its folder: commands that write run beside it, and
// what they wrote shows in its tables.
TEST_F(ConsoleFiles, CommandsThatWriteRunBesideTheConsole) {
  const std::string csv = out_.Path("customers.csv");
  ASSERT_TRUE(WriteFileBytes(csv, "CUSNO,NAME,LABELS\r\n400,DELTA DRY GOODS,Y\r\n"));
  TolvaApp app(dir());
  ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
  const std::vector<std::string> writers[] = {
      {"import", "customers", csv},
      {"check", "--repair"},
  };
  for (const std::vector<std::string>& args : writers) {
    const CommandResult r = Tolva(args, dir());
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
  }
  app.Keys({"a", "Enter"});
  ASSERT_TRUE(app.Await("200   MÜLLER, KARL"));
  ASSERT_TRUE(app.Await("400   DELTA DRY GOODS")) << app->Capture();
  app.Keys({"Escape"});
  ASSERT_TRUE(app.Await("MAIN MENU"));
  ASSERT_TRUE(app.Quit());
}

// ---------------------------------------------------------------------------
// The progress line on a real terminal.

// Enough that a check takes well over a second in either build: the check's
// time is mostly SQLite's own, which the sanitizers do not slow.
constexpr int64_t kLargeCharges = 600000;

// A command run in a terminal of its own through the shell (so that its
// output can go elsewhere), watched until it ends: every line seen on the
// screen that holds `progress`, by the row it was on, and every byte the
// terminal was sent (a line drawn and cleared between two looks at the
// screen shows there).
struct Watched {
  int status = -1;
  std::map<int, std::set<std::string>> lines;
  std::string last_screen;
  std::string bytes;
};
Watched Watch(const std::string& dir, const std::string& shell, const std::string& progress) {
  const ScratchDir log_dir;
  const std::string log = log_dir.Path("pane");
  // The command waits until the pane's bytes are being logged.
  TmuxSession term({"/bin/sh", "-c", "while [ ! -e \"$1\" ]; do sleep 0.05; done; " + shell,
                    BinaryDir() + "/tolva", log},
                   {.env = {std::string("TOLVA_TODAY=") + kTodayIso}, .cwd = dir});
  Watched w;
  EXPECT_TRUE(term.ok());
  if (!term.ok()) return w;
  term.Tmux({"pipe-pane", "-t", "app", "cat >\"" + log + "\""});
  for (bool dead = false; !dead;) {
    dead = term.Dead();
    const std::vector<std::string> rows = term.Lines();
    for (size_t r = 0; r < rows.size(); ++r) {
      if (rows[r].find(progress) == std::string::npos) continue;
      w.lines[static_cast<int>(r)].insert(rows[r].substr(0, rows[r].find_last_not_of(' ') + 1));
    }
    if (!dead) usleep(20000);
  }
  w.status = term.ExitStatus();
  w.last_screen = term.Capture();
  term.Tmux({"pipe-pane", "-t", "app"});  // closes the log
  for (int tries = 0; tries < 50 && w.bytes.empty(); ++tries) {
    usleep(20000);
    w.bytes = ReadFileBytes(log);
  }
  return w;
}

TEST(CommandProgress, ALongCheckShowsACountUpdatingInPlaceThenClearsIt) {
  const std::string& large = LargeFolder(kLargeCharges);
  ASSERT_FALSE(large.empty());
  const ScratchDir out;
  const std::string report = out.Path("check.txt");
  const Watched w = Watch(large, "exec \"$0\" check >\"" + report + "\"", "check: ");
  ASSERT_EQ(w.status, 0) << w.last_screen;
  ASSERT_EQ(w.lines.size(), 1u) << "the line should keep to one row";
  const std::set<std::string>& lines = w.lines.begin()->second;
  EXPECT_GE(lines.size(), 2u) << "no second count drawn over the first";
  // "check: 65536 records": the check counts what it passes, of no total.
  for (const std::string& line : lines) {
    const std::string count = line.substr(7, line.size() - 7 - 8);
    EXPECT_TRUE(line.rfind("check: ", 0) == 0 && line.size() > 15 &&
                line.substr(line.size() - 8) == " records" &&
                count.find_first_not_of("0123456789") == std::string::npos)
        << line;
  }
  // Drawn over itself with a carriage return, and at the end cleared.
  EXPECT_EQ(w.bytes.rfind("\rcheck: ", 0), 0u) << w.bytes.substr(0, 80);
  EXPECT_TRUE(w.bytes.size() > 4 && w.bytes.substr(w.bytes.size() - 4) == "\r\033[K");
  EXPECT_EQ(w.bytes.find('\n'), std::string::npos);
  // Cleared at the end, and the report on stdout whole.
  EXPECT_EQ(w.last_screen.find("records"), std::string::npos) << w.last_screen;
  EXPECT_EQ(ReadFileBytes(report), "check: 7 files, 0 errors, 0 warnings\n");

  // The same with stderr in a file: nothing of it is written there, nor on
  // the screen.
  const std::string err = out.Path("err.txt");
  const Watched quiet =
      Watch(large, "exec \"$0\" check >\"" + report + "\" 2>\"" + err + "\"", "check: ");
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.lines.size(), 0u);
  EXPECT_EQ(quiet.bytes, "");
  EXPECT_EQ(ReadFileBytes(err), "");
  EXPECT_EQ(ReadFileBytes(report), "check: 7 files, 0 errors, 0 warnings\n");
}

TEST(CommandProgress, ACommandDoneWithinASecondShowsNothing) {
  // The aging reports its count at the end however short the run.
  const ScratchDir out;
  const std::string file = out.Path("aging.csv");
  const Watched w = Watch(ConsoleFolder(), "\"$0\" aging --csv -o \"" + file + "\"; echo done",
                          "aging");
  EXPECT_EQ(w.status, 0) << w.last_screen;
  EXPECT_EQ(w.bytes, "done\r\n");
  EXPECT_EQ(ReadFileBytes(file), Tolva({"aging", "--csv"}, ConsoleFolder()).out);
}

// A printout sent where the console prints says so on the terminal, with
// its pages; one sent to -o, or with stderr not a terminal, says nothing.
TEST(CommandProgress, APrintoutToThePrinterSaysWhereItWentOnATerminal) {
  const ScratchDir out;
  const std::string printer = out.Path("printer.txt");
  const Watched w = Watch(ConsoleFolder(),
                          "TOLVA_PRINTER=\"" + printer + "\" \"$0\" print accounts; "
                          "\"$0\" print accounts -o \"" + out.Path("o.txt") + "\"; "
                          "TOLVA_PRINTER=\"" + printer + "\" \"$0\" print accounts 2>/dev/null; "
                          "echo done",
                          "printed");
  EXPECT_EQ(w.status, 0) << w.last_screen;
  const std::string printed = ReadFileBytes(printer);
  const long pages = std::count(printed.begin(), printed.end(), '\n') / 66 / 2;
  EXPECT_EQ(w.bytes, "printed to " + printer + ": " + std::to_string(pages) +
                         (pages == 1 ? " page" : " pages") + "\r\ndone\r\n");
}

}  // namespace
}  // namespace tolva::e2e
