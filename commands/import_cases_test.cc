// Import as a person runs it, on the real binary: a table of the files
// people's tools write and the mistakes in them, each with its exit status,
// its messages and the data files before and after as exact dumps; and
// export and import as exact inverses over records of odd strings and
// arbitrary cents.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_test_util.h"
#include "data/file_layout.h"
#include "screen/picture.h"

namespace tolva::testing {
namespace {

namespace fs = std::filesystem;

// Every row of every table of every .DAT file in `dir`, each value exactly
// (a real as its hexadecimal form, a blob as its bytes).
std::map<std::string, std::string> ExactDump(const std::string& dir) {
  // Keyed by file name, so two dumps compare with one ==, and a file that appears, disappears or
  // changes makes them differ.
  std::map<std::string, std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".DAT")) continue;
    sqlite3* db = nullptr;
    sqlite3_open_v2(entry.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The entry is made before anything is read, so a file with no tables, or one SQLite cannot
    // read, still counts in the comparison.
    std::string& text = out[name];
    // Runs one statement and hands its rows to the callback. If the statement does not prepare,
    // the SQL and the error go into the dump itself, so a damaged file shows up as a difference
    // instead of as no rows.
    auto each = [&](const std::string& sql, auto&& row) {
      sqlite3_stmt* s = nullptr;
      if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
        text += sql + ": " + sqlite3_errmsg(db) + "\n";
        // A failed prepare leaves the statement null, so there is nothing to finalize here.
        return;
      }
      while (sqlite3_step(s) == SQLITE_ROW) row(s);
      sqlite3_finalize(s);
    };
    std::vector<std::string> tables;
    // The names are sorted, so the order in which the tables were created does not matter, and
    // gathered first, so this statement is finished before the tables are read.
    each("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", [&](sqlite3_stmt* s) {
      // The text belongs to SQLite and lasts only until the next step, hence the copy.
      tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    });
    for (const std::string& table : tables) {
      text += table + ":\n";
      each("SELECT * FROM \"" + table + "\" ORDER BY 1", [&](sqlite3_stmt* s) {
        for (int c = 0; c < sqlite3_column_count(s); ++c) {
          char buf[64];
          switch (sqlite3_column_type(s, c)) {
            case SQLITE_INTEGER:
              text += std::to_string(sqlite3_column_int64(s, c));
              break;
            case SQLITE_FLOAT:
              // %a writes the binary value without rounding, so two amounts that differ in the
              // last bit differ here even if both print as 45.00.
              std::snprintf(buf, sizeof buf, "%a", sqlite3_column_double(s, c));
              text += buf;
              break;
            case SQLITE_NULL:
              text += "NULL";
              break;
            default: {
              // Text and blobs both come out as hexadecimal bytes and differ in the prefix: the
              // text AB gives '4142', the blob x'4142'. For an empty value the pointer may be
              // null, but then the loop below does not run.
              const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(s, c));
              text += sqlite3_column_type(s, c) == SQLITE_TEXT ? "'" : "x'";
              for (int i = 0; i < sqlite3_column_bytes(s, c); ++i) {
                std::snprintf(buf, sizeof buf, "%02X", p[i]);
                text += buf;
              }
              text += "'";
            }
          }
          // No value printed above can contain this bar, since text and blobs are in hexadecimal,
          // so the column boundaries stay unambiguous.
          text += '|';
        }
        text += '\n';
      });
    }
    sqlite3_close(db);
  }
  return out;
}

// Gives the first column of the rows, one to a line, so a caller that wants several columns must
// join them in the SQL.
std::string Query(const std::string& dir, const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open_v2((dir + "/" + file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  std::string got;
  // The error text takes the place of the rows, so a bad query fails the caller's comparison and
  // shows why.
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) got = sqlite3_errmsg(db);
  while (s != nullptr && sqlite3_step(s) == SQLITE_ROW) {
    // An SQL NULL comes back as a null pointer, from which a std::string must not be built.
    const unsigned char* t = sqlite3_column_text(s, 0);
    got += std::string(t ? reinterpret_cast<const char*>(t) : "NULL") + "\n";
  }
  // Harmless after a failed prepare, since finalizing a null statement does nothing.
  sqlite3_finalize(s);
  sqlite3_close(db);
  return got;
}

// Filled in by position, so the order of the fields matters. A case with status 0 must give db,
// sql and rows, because the test then builds strings from them; a failing case leaves them null.
struct Case {
  const char* name;
  const char* file;
  // A std::string and not a char pointer, so that it can hold NUL bytes. Such cases give the
  // length by hand: "DSCRPT\0junk\nFREIGHT\n" is 6+1+4+1+7+1 = 20 bytes, and a wrong count would
  // cut the file short or read past the literal.
  std::string csv;
  int status;
  std::string err;  // {CSV} for the file's path
  // After a success: a query of one file and what it gives.
  const char* db = nullptr;
  const char* sql = nullptr;
  // May include records that FillSampleFolder stored: the telephone case expects 2175550100, which
  // is not in its CSV.
  const char* rows = nullptr;
};

// Each search starts again from the beginning, so the path must not itself contain {CSV}, or the
// loop would not end. The 5 is the length of the placeholder.
std::string Filled(std::string text, const std::string& csv) {
  for (size_t at; (at = text.find("{CSV}")) != std::string::npos;) text.replace(at, 5, csv);
  return text;
}

TEST(ImportCases, EachFileAsPeoplesToolsWriteIt) {
  // About a million sevens. The expected message has forty of them and then "...", so a huge value
  // must not flood the terminal.
  const std::string big_date(1 << 20, '7');
  const Case cases[] = {
      {"a byte-order mark", "descriptions",
       "\xEF\xBB\xBF"
       "DSCRPT\r\nFREIGHT\r\n",
       0, "", "DESCRPTS.DAT", "SELECT count(*) FROM DESCRPTS", "3\n"},
      {"blank lines counted", "descriptions", "DSCRPT\n\n\nSERVICE CALL\n", 1,
       "tolva: {CSV}: line 4: DSCRPT: \"SERVICE CALL\" is already in DESCRPTS.DAT\n"
       "tolva: 1 bad row; nothing imported\n"},
      {"CR line ends", "descriptions", "DSCRPT\r\rSERVICE CALL\r", 1,
       "tolva: {CSV}: line 3: DSCRPT: \"SERVICE CALL\" is already in DESCRPTS.DAT\n"
       "tolva: 1 bad row; nothing imported\n"},
      {"a record over lines", "descriptions", "DSCRPT\r\n\"TWO\r\nLINES\"\r\nSERVICE CALL\r\n", 1,
       "tolva: {CSV}: line 2: DSCRPT: a line break, which the field cannot hold\n"
       "tolva: {CSV}: line 4: DSCRPT: \"SERVICE CALL\" is already in DESCRPTS.DAT\n"
       "tolva: 2 bad rows; nothing imported\n"},
      {"dates", "receivables",
       "CUSNO,DATE,AMOUNT,DESC\nC0001,2027-02-30,1.00,LABOR\nC0001,x1y2z91,1.00,SERVICE CALL\n"
       "C0001,-1/2/91,1.00,SERVICE CALL\nC0001,2/29/27,1.00,SERVICE CALL\n",
       1,
       "tolva: {CSV}: line 2: DATE: there is no such day: \"2027-02-30\"\n"
       "tolva: {CSV}: line 2: DESC: \"LABOR\" is not in DESCRPTS.DAT\n"
       "tolva: {CSV}: line 3: DATE: not a date: \"x1y2z91\" (write YYYY-MM-DD or m/d/yy)\n"
       "tolva: {CSV}: line 4: DATE: not a date: \"-1/2/91\" (write YYYY-MM-DD or m/d/yy)\n"
       "tolva: {CSV}: line 5: DATE: there is no such day: \"2/29/27\"\n"
       "tolva: 4 bad rows; nothing imported\n"},
      {"amounts as written", "receivables",
       "CUSNO,DATE,AMOUNT,DESC\nC0002,2027-01-02,\"1,234.50\",SERVICE CALL\n"
       "C0002,1/3/2027,$45.00,SERVICE CALL\nC0002,1/4/2027,-$87.15,SERVICE CALL\n",
       0, "", "RECVABLE.DAT",
       "SELECT printf('%.2f', AMOUNT) FROM RECVABLE WHERE DATE > 80000 ORDER BY DATE",
       "1234.50\n45.00\n-87.15\n"},
      {"ambiguous amounts", "receivables",
       "CUSNO,DATE,AMOUNT,DESC\nC0002,2027-01-02,\"1.234,50\",SERVICE CALL\n"
       "C0002,2027-01-02,--5,SERVICE CALL\nC0002,2027-01-02,1.234,SERVICE CALL\n"
       "C0002,2027-01-02,0.00,SERVICE CALL\n",
       1,
       "tolva: {CSV}: line 2: AMOUNT: not an amount: \"1.234,50\" (write 1234.56, 1,234.56 or "
       "$1234.56)\n"
       "tolva: {CSV}: line 3: AMOUNT: not an amount: \"--5\" (write 1234.56, 1,234.56 or "
       "$1234.56)\n"
       "tolva: {CSV}: line 4: AMOUNT: not an amount: \"1.234\" (write 1234.56, 1,234.56 or "
       "$1234.56)\n"
       "tolva: {CSV}: line 5: AMOUNT: is zero\n"
       "tolva: 4 bad rows; nothing imported\n"},
      {"telephone punctuation", "customers",
       "CUSNO,NAME,LABELS,PHONE\nC0020,P ONE,Y,(541) 555-0111\nC0021,P TWO,Y,541-555-0112\n"
       "C0022,P THREE,N,541.555.0113\n",
       0, "", "CUSTMERS.DAT", "SELECT PHONE FROM CUSTMERS WHERE PHONE > 0 ORDER BY PHONE",
       "2175550100\n5415550111\n5415550112\n5415550113\n"},
      {"a telephone number too long", "customers",
       "CUSNO,NAME,LABELS,PHONE\nC0020,P ONE,Y,+1 (541) 555-0111\n", 1,
       "tolva: {CSV}: line 2: PHONE: not a telephone number: \"+1 (541) 555-0111\" (up to 13 "
       "digits, as 5415550111 or (541) 555-0111)\n"
       "tolva: 1 bad row; nothing imported\n"},
      {"a header name with more after a NUL", "descriptions",
       std::string("DSCRPT\0junk\nFREIGHT\n", 20), 1,
       "tolva: {CSV}: line 1: unknown column \"DSCRPT\\0junk\" (DESCRPTS.DAT has DSCRPT); "
       "nothing imported\n"},
      {"Y or N only", "customers", "CUSNO,NAME,LABELS,INTEREST\nC0030,YN ONE,y,Q\n", 1,
       "tolva: {CSV}: line 2: LABELS: must be Y or N, not \"y\"\n"
       "tolva: {CSV}: line 2: INTEREST: must be Y or N, not \"Q\"\n"
       "tolva: 1 bad row; nothing imported\n"},
      {"a blank description row", "descriptions", "DSCRPT\nFREIGHT\n   \n\"\"\n", 1,
       "tolva: {CSV}: line 3: DSCRPT: must not be blank\n"
       "tolva: {CSV}: line 4: DSCRPT: must not be blank\n"
       "tolva: 2 bad rows; nothing imported\n"},
      {"a customer number in lower case", "customers", "CUSNO,NAME,LABELS\nc0010,LOWER,Y\n", 0, "",
       "CUSTMERS.DAT",
       "SELECT CAST(CUSNO AS TEXT) FROM CUSTMERS WHERE CAST(NAME AS TEXT) LIKE 'LOWER%'",
       "C0010\n"},
      {"the account name from the customer", "receivables",
       "CUSNO,DATE,AMOUNT,DESC,ACCT\nc0003,2027-01-02,0.07,\"PARTS, MISC\",SOMEONE\n", 0, "",
       "RECVABLE.DAT",
       "SELECT CAST(ACCT AS TEXT) || '|' || CAST(CUSNO AS TEXT) FROM RECVABLE WHERE DATE > 80000",
       "EVEN STEVENS             |C0003\n"},
      {"a description not on file", "payments",
       "CUSNO,DATE,PMTAMT,DESC\nC0001,2027-01-02,5.00,LATE FEE\nC0001,2027-01-02,5.00,\n", 1,
       "tolva: {CSV}: line 2: DESC: \"LATE FEE\" is not in DESCRPTS.DAT\n"
       "tolva: {CSV}: line 3: DESC: must not be blank\n"
       "tolva: 2 bad rows; nothing imported\n"},
      {"a huge value echoed", "receivables",
       "CUSNO,DATE,AMOUNT,DESC\nC0001,\"" + big_date + "\n\",1.00,SERVICE CALL\n", 1,
       "tolva: {CSV}: line 2: DATE: not a date: \"" + std::string(40, '7') +
           "...\" (write YYYY-MM-DD or m/d/yy)\ntolva: 1 bad row; nothing imported\n"},
      {"control bytes echoed", "customers",
       std::string("CUSNO,NAME,LABELS\nC0040,NAME,\"N\0\x01\"\n", 35), 1,
       "tolva: {CSV}: line 2: LABELS: the character \"\\0\" is not in the code page\n"
       "tolva: 1 bad row; nothing imported\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a newly filled folder, so no case sees records that an earlier one imported.
    const ScratchDir dir_scratch;
    const std::string dir = dir_scratch.path().string();
    FillSampleFolder(dir);
    const ScratchDir elsewhere;
    const std::string csv = elsewhere.Path("in.csv");
    // Binary mode keeps CR, LF and NUL as they are in the table. The stream is a temporary, so the
    // file is flushed and closed at the end of this statement, before the program reads it.
    std::ofstream(csv, std::ios::binary) << c.csv;
    const auto before = ExactDump(dir);
    const CommandResult r = RunTolva({"import", c.file, csv}, dir);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, Filled(c.err, csv));
    if (c.status != 0) {
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(ExactDump(dir), before) << "nothing written";
    } else {
      // Searching backwards from position 0 can match only at the start, so this tests for a
      // prefix.
      EXPECT_EQ(r.out.rfind("import: ", 0), 0u) << r.out;
      EXPECT_EQ(Query(dir, c.db, c.sql), c.rows);
      // An import that reports success must also leave a folder the program's own check accepts.
      EXPECT_EQ(RunTolva({"check"}, dir).status, 0);
    }
  }
}

// A folder that lacks one of its files, and a CSV that is not there: named,
// and nothing made.
TEST(ImportCases, WhatIsMissingIsNamedAndNothingIsMade) {
  const ScratchDir dir_scratch;
  const std::string dir = dir_scratch.path().string();
  FillSampleFolder(dir);
  // Descriptions do not go into this file, yet the import must refuse a folder that lacks it.
  fs::remove(dir + "/PAYMNTS.DAT");
  const ScratchDir elsewhere;
  const std::string csv = elsewhere.Path("d.csv");
  std::ofstream(csv) << "DSCRPT\nFREIGHT\n";
  const auto before = ExactDump(dir);
  CommandResult r = RunTolva({"import", "descriptions", csv}, dir);
  EXPECT_EQ(r.status, 1);
  // The message gives the resolved path, which differs from dir if the scratch folder is reached
  // through a symbolic link.
  EXPECT_EQ(r.err, "tolva: " + fs::canonical(dir).string() +
                       " is not a data folder: PAYMNTS.DAT is missing (the console program "
                       "makes the files on its first start)\ntolva: nothing imported\n");
  EXPECT_EQ(ExactDump(dir), before);
  EXPECT_FALSE(fs::exists(dir + "/PAYMNTS.DAT"));

  const ScratchDir empty;
  r = RunTolva({"import", "descriptions", elsewhere.Path("none.csv")}, empty.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolva: cannot read " + elsewhere.Path("none.csv") +
                       ": No such file or directory; nothing imported\n");
  for (const auto& e : fs::directory_iterator(empty.path()))
    EXPECT_EQ(e.path().extension(), ".LCK") << "only the lock is made: " << e.path();

  // A pipe: read once into a data folder; into an empty folder, which needs
  // the rows read twice, refused before anything is made.
  const std::string fifo = elsewhere.Path("rows.fifo");
  // An assertion that stops the test, since everything after it needs the pipe.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const ScratchDir empty_too;
  // Nothing has the pipe open for writing yet, so an import that opened it in the ordinary way
  // would wait here without end. The refusal has to come first.
  r = RunTolva({"import", "descriptions", fifo}, empty_too.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolva: " + fifo +
                       ": a folder without its files is filled from a file, not "
                       "a pipe or a device (its rows are read twice); nothing imported\n");
  // Stricter than the missing CSV above: not even a lock file may be left.
  EXPECT_TRUE(fs::is_empty(empty_too.path()));
  const ScratchDir full_scratch;
  FillSampleFolder(full_scratch.path());
  // The writer waits for the import to open the pipe, ten seconds at most.
  std::thread writer([&] {
    for (int tries = 0; tries < 1000; ++tries) {
      // With O_NONBLOCK, opening for writing fails while there is no reader, so the loop can try
      // again and give up in the end. A blocking open would hang the test if the import never
      // opened the pipe.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        const std::string rows = "DSCRPT\nFREIGHT\n";
        // These 15 bytes fit in a pipe's buffer, so one write takes them all. Closing the
        // descriptor afterwards is what gives the import its end of file.
        EXPECT_EQ(::write(fd, rows.data(), rows.size()), static_cast<ssize_t>(rows.size()));
        ::close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  r = RunTolva({"import", "descriptions", fifo}, full_scratch.path());
  // Must come before the thread object goes away, since destroying a thread that was not joined
  // ends the whole process.
  writer.join();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "import: 1 record added to DESCRPTS.DAT\n");
}

// Records as another tool may store them (leading blanks, control codes,
// every code-page character, arbitrary cents): exported and imported into
// an empty folder they come back byte for byte.
TEST(ImportCases, ExportThenImportGivesBackEveryByteAndCent) {
  // A fixed seed, so a failure comes back with the same records when the test is run again.
  std::mt19937 rng(2027);
  auto below = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // Makes a value padded with blanks to its field's full width: up to two leading blanks, then at
  // least one random character. At width 8 with two leading blanks, one to six characters follow.
  auto text = [&](int width, bool upper) {
    std::string s(width, ' ');
    const int lead = below(3), n = 1 + below(width - lead);
    for (int i = lead; i < lead + n && i < width; ++i) {
      int c;
      // Gives 1 to 255, so never a NUL. With upper set, small letters are drawn again: import
      // turns c0010 into C0010, so a customer number with small letters would not come back
      // unchanged.
      do c = 1 + below(255);
      while (upper && c >= 'a' && c <= 'z');
      s[i] = static_cast<char>(c);
    }
    // The random characters can all be blanks, and import refuses a blank description, so such a
    // value gets one visible character.
    if (s.find_first_not_of(' ') == std::string::npos) s[0] = 'X';
    return s;
  };
  // Writes a string as an SQL blob literal, so quotes and control codes need no escaping: A'
  // becomes x'4127'. The unsigned char matters, as a negative char would print as more than two
  // digits.
  auto blob = [](const std::string& s) {
    std::string hex = "x'";
    char buf[4];
    for (unsigned char c : s) {
      std::snprintf(buf, sizeof buf, "%02X", c);
      hex += buf;
    }
    return hex + "'";
  };
  // From 0.01 to 9,999,999.99, about a third of them negative. Zero is left out because import
  // refuses it as an amount.
  auto cents = [&] {
    const int64_t c = 1 + static_cast<int64_t>(rng() % 999999999);
    return below(3) == 0 ? -c : c;
  };
  const ScratchDir from_scratch;
  const std::string from = from_scratch.path().string();
  FillSampleFolder(from);
  // The records are stored by another tool: a folder without the journal,
  // which would otherwise tell them apart from what the program wrote.
  std::filesystem::remove(from + "/JOURNAL.DAT");
  // The sample rows of these four tables are cleared first, so that what is compared at the end
  // comes from the generator.
  std::string cus = "DELETE FROM CUSTMERS;", des = "DELETE FROM DESCRPTS;",
              rec = "DELETE FROM RECVABLE;", pay = "DELETE FROM PAYMNTS;";
  // Number and name are kept together because import takes the account name from the customer, so
  // a receivable stored with another name would come back changed.
  std::vector<std::pair<std::string, std::string>> customers;
  std::set<std::string> numbers, names;
  while (customers.size() < 40) {
    std::string no = text(5, true), name = text(25, false);
    // A repeated number or name drops the pair and draws again. If only the name repeats, its
    // number stays in the set unused, which does no harm.
    if (!numbers.insert(no).second || !names.insert(name).second) continue;
    customers.emplace_back(no, name);
    cus +=
        "INSERT INTO CUSTMERS (NAME, CUSNO, ADDR1, ADDR2, PHONE, CONTACTS, LABELS, INTEREST) "
        "VALUES (" +
        blob(name) + "," + blob(no) + "," + blob(text(25, false)) + "," + blob(text(35, false)) +
        "," + std::to_string(rng() % 10000000000ULL) + "," + blob(text(25, false)) + "," +
        blob(below(2) ? "Y" : "N") + "," + blob(below(2) ? "Y" : "N") + ");";
  }
  std::vector<std::string> descriptions;
  std::set<std::string> seen;
  while (descriptions.size() < 12) {
    std::string d = text(14, false);
    if (seen.insert(d).second) descriptions.push_back(d);
  }
  for (const std::string& d : descriptions)
    des += "INSERT INTO DESCRPTS (DSCRPT) VALUES (" + blob(d) + ");";
  // Gives 100 payments and 200 receivables.
  for (int i = 0; i < 300; ++i) {
    const auto& [no, name] = customers[below(40)];
    // The .0 makes SQLite divide as reals: 12345 / 100.0 is 123.45, whereas 12345 / 100 would drop
    // the cents.
    const std::string amount = std::to_string(cents()) + " / 100.0";
    const std::string day = std::to_string(1 + below(109000));
    if (i % 3 == 0) {
      pay += "INSERT INTO PAYMNTS (DATE, PMTACCT, CUSNO, DESC, PMTAMT) VALUES (" + day + "," +
             blob(name) + "," + blob(no) + "," + blob(descriptions[below(12)]) + "," + amount +
             ");";
    } else {
      rec += "INSERT INTO RECVABLE (DATE, ACCT, CUSNO, REF, DESC, AMOUNT) VALUES (" + day + "," +
             blob(name) + "," + blob(no) + "," + blob(text(8, false)) + "," +
             blob(descriptions[below(12)]) + "," + amount + ");";
    }
  }
  RunSql(from, "CUSTMERS.DAT", cus);
  RunSql(from, "DESCRPTS.DAT", des);
  RunSql(from, "RECVABLE.DAT", rec);
  RunSql(from, "PAYMNTS.DAT", pay);
  // Confirms that the generated records are valid before the round trip, so a later failure points
  // at export or import and not at the data.
  ASSERT_EQ(RunTolva({"check"}, from).out, "check: 6 files, 0 errors, 0 warnings\n");

  const ScratchDir into_scratch, csvs;
  const std::string into = into_scratch.path().string();
  // Customers and descriptions go first, because receivables and payments are checked against
  // them. The first import starts from an empty folder and has to make the files.
  for (const char* file : {"customers", "descriptions", "formats", "receivables", "payments"}) {
    const std::string csv = csvs.Path(std::string(file) + ".csv");
    CommandResult r = RunTolva({"export", file, "-o", csv}, from);
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunTolva({"import", file, csv}, into);
    // Stops at the first failure, as later files depend on earlier ones, and caps the output,
    // since hundreds of rows could each bring a message.
    ASSERT_EQ(r.status, 0) << file << ": " << r.err.substr(0, 2000);
  }
  // The records themselves, field by field, in the order of their keys.
  for (const auto& [file, table, order] : {std::tuple{"CUSTMERS.DAT", "CUSTMERS", "CUSNO"},
                                           {"DESCRPTS.DAT", "DESCRPTS", "DSCRPT"},
                                           {"RECVABLE.DAT", "RECVABLE", "CUSNO, DATE, REF, AMOUNT"},
                                           {"PAYMNTS.DAT", "PAYMNTS", "CUSNO, DATE, PMTAMT"},
                                           {"CONAME.DAT", "CONAME", "CONO"}}) {
    const FileLayout& layout = *[&] {
      for (FileId id : kAllFiles)
        if (LayoutOf(id).file_name == std::string(file)) return &LayoutOf(id);
      return &LayoutOf(FileId::REC);
    }();
    std::string columns;
    // Builds one joined expression, since Query returns a single column. Reals get 20 digits,
    // where the ! lifts SQLite's usual limit of 16 and 17 are enough to tell any two doubles
    // apart; other fields are compared as hexadecimal.
    for (const FieldDef& f : layout.fields)
      columns += (columns.empty() ? "" : " || '|' || ") +
                 (f.kind == FieldKind::kReal ? "printf('%!.20g', " + std::string(f.name) + ")"
                                             : "hex(" + std::string(f.name) + ")");
    // Sorted by content, because the imported rows need not be stored in the order of the
    // originals.
    const std::string sql = "SELECT " + columns + " FROM " + table + " ORDER BY " + order;
    const std::string a = Query(from, file, sql), b = Query(into, file, sql);
    EXPECT_EQ(a, b) << file;
    // Two empty results would also be equal, so this makes sure that records were really compared.
    EXPECT_GT(a.size(), 10u) << file;
  }
}

}  // namespace
}  // namespace tolva::testing
