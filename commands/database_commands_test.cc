// The commands on a database (--database, TOLVA_DATABASE), run as a person
// runs them: a folder's records moved in through export and import read
// back the same from the database; a server that cannot be reached is one
// line and exit 1, the password never shown.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "commands/command_test_util.h"
#include "data/journal.h"
#include "testing/files_context.h"
#include "testing/pg_server.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva::testing {
namespace {

const char* kFiles[] = {"customers", "descriptions", "formats", "receivables", "payments"};

TEST(DatabaseCommands, AFolderMovedInThroughImportReadsBackTheSame) {
  const std::string database = DatabaseFor(Engine::kServer);
  ASSERT_FALSE(database.empty());
  const ScratchDir from_scratch;
  const std::string from = from_scratch.path().string();
  FillSampleFolder(from);
  // The sample's charges carry descriptions since taken off the file.
  const ScratchDir csvs;
  const std::string more = csvs.Path("more.csv");
  {
    std::FILE* f = std::fopen(more.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("DSCRPT\nLABOR\nRETURN\nFUTURE\nINSTALL\nCREDIT\nCHECK 101\nCASH\n", f);
    std::fclose(f);
  }
  ASSERT_EQ(RunTolva({"import", "descriptions", more}, from).status, 0);
  const ScratchDir elsewhere;  // the database's commands start in a folder of no files
  const std::string here = elsewhere.path().string();
  for (const char* file : kFiles) {
    SCOPED_TRACE(file);
    const std::string csv = csvs.Path(std::string(file) + ".csv");
    ASSERT_EQ(RunTolva({"export", file, "-o", csv}, from).status, 0);
    const CommandResult in = RunTolva({"--database", database, "import", file, csv}, here);
    ASSERT_EQ(in.status, 0) << in.err;
    EXPECT_EQ(in.err, "");
    // The same through the environment.
    const CommandResult out = RunTolva({"export", file}, here, {"TOLVA_DATABASE=" + database});
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.out, ReadWholeFile(csv));
  }
  // Printouts byte for byte, the kept counts with them.
  for (const char* listing : {"accounts", "summary"}) {
    SCOPED_TRACE(listing);
    const CommandResult db = RunTolva({"--database", database, "print", listing, "-o", "-"}, here);
    EXPECT_EQ(db.status, 0) << db.err;
    EXPECT_EQ(db.out, RunTolva({"print", listing, "-o", "-"}, from).out);
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(here),
                          std::filesystem::directory_iterator()),
            0)
      << "nothing written into the folder";
  // Who: the server's own view of the connections (none but this one now).
  const CommandResult who = RunTolva({"--database", database, "who"}, here);
  EXPECT_EQ(who.status, 0) << who.err;
  EXPECT_EQ(who.out, "No program is working on this database.\n");
  // The check of what the server does not keep whole itself; a repair
  // mends a folder's files only.
  const CommandResult check = RunTolva({"--database", database, "check"}, here);
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "check: 7 files, 0 errors, 0 warnings\n");
  const CommandResult repair = RunTolva({"--database", database, "check", "--repair"}, here);
  EXPECT_EQ(repair.status, 1);
  EXPECT_EQ(repair.err, "tolva: check --repair mends a data folder's files, not a database's tables\n");
}

// The same random records (amounts of arbitrary cents, dates over two
// years, credits among the charges), added through the record layer to a
// folder and to a database, and a posting run on each: every printout of
// the two byte for byte.
void AddRandomRecords(Context& ctx, unsigned seed) {
  std::mt19937 rng(seed);
  auto cents = [&](int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(rng) / 100.0;
  };
  auto day = [&] { return kTestToday - std::uniform_int_distribution<int>(0, 730)(rng); };
  ctx.files.BeginUnit();
  Add(ctx, SampleFormat("01", "PLAIN"));
  std::vector<std::string> cusnos;
  for (int c = 1; c <= 24; ++c) {
    cusnos.push_back(Numbered('C', c));
    const std::string name = "CUSTOMER " + std::to_string(c * 37 % 100);
    Add(ctx, Customer{.cusno = cusnos.back(), .name = name, .addr1 = "1 MAIN ST",
                      .addr2 = "TOWN " + std::to_string(c), .phone = 5550100 + c}
                 .record());
  }
  auto someone = [&] {
    return cusnos[std::uniform_int_distribution<size_t>(0, cusnos.size() - 1)(rng)];
  };
  for (int i = 0; i < 400; ++i) {
    const bool credit = i % 7 == 3;
    Add(ctx, Item(someone(), day(), credit ? -cents(1, 30000) : cents(1, 250000),
                  "R" + std::to_string(i), credit ? "RETURN" : "SALE", "ACCOUNT"));
  }
  for (int i = 0; i < 60; ++i) Add(ctx, Payment(someone(), day(), cents(1, 120000)));
  ctx.files.CommitUnit();
}

TEST(DatabaseCommands, EveryPrintoutOfRandomRecordsIsTheSameOnAFolderAndADatabase) {
  const std::string database = DatabaseFor(Engine::kServer);
  ASSERT_FALSE(database.empty());
  const ScratchDir folder_scratch, elsewhere;
  const std::string folder = folder_scratch.path().string();
  for (const std::string& db : {std::string(), database}) {
    const ScratchDir none;
    FilesContext f(db.empty() ? folder : none.path().string(), kTestToday, db);
    AddRandomRecords(f.ctx, 20270105);
    APLYPMT(f.ctx);
    // More payments after the run, left waiting.
    AddPayments(f.ctx,
                {Payment("C0003", kTestToday - 2, 87.15), Payment("C0011", kTestToday, 0.07)});
  }
  const std::vector<std::vector<std::string>> printouts = {
      {"summary"},
      {"detailed"},
      {"payments"},
      {"accounts"},
      {"small-statements", "--statement-date", "01/01/90", "--last-date", "12/31/89"},
      {"letter-statements", "--statement-date", "01/01/90", "--format", "01", "--last-date",
       "12/31/89"},
  };
  for (const auto& printout : printouts) {
    SCOPED_TRACE(printout[0]);
    std::vector<std::string> args = {"print"};
    args.insert(args.end(), printout.begin(), printout.end());
    args.insert(args.end(), {"-o", "-"});
    const CommandResult from_folder = RunTolva(args, folder);
    EXPECT_EQ(from_folder.status, 0) << from_folder.err;
    EXPECT_GT(from_folder.out.size(), 400u);
    args.insert(args.begin(), {"--database", database});
    const CommandResult from_db = RunTolva(args, elsewhere.path().string());
    EXPECT_EQ(from_db.status, 0) << from_db.err;
    EXPECT_TRUE(from_db.out == from_folder.out) << "the printouts differ";
  }
}

// A folder after a posting run, copied into a database and out again into
// a new folder: every row of every table, record numbers, the posting
// history and the journal, as it was.
TEST(DatabaseCommands, CopyToAndCopyFromAreExact) {
  const std::string database = DatabaseFor(Engine::kServer);
  ASSERT_FALSE(database.empty());
  PostedFolder posted;
  const std::string from = posted.dir.path().string();
  const CommandResult to = RunTolva({"copy-to", database}, from);
  ASSERT_EQ(to.status, 0) << to.err;
  EXPECT_EQ(to.out.rfind("copy-to: ", 0), 0u) << to.out;
  EXPECT_NE(to.out.find("every one read back the same"), std::string::npos) << to.out;
  // Into a database that is not empty: refused, nothing written.
  const CommandResult again = RunTolva({"copy-to", database}, from);
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("holds RECVABLE.DAT already"), std::string::npos) << again.err;
  // The database prints as the folder does.
  for (const char* listing : {"summary", "detailed"}) {
    SCOPED_TRACE(listing);
    EXPECT_EQ(RunTolva({"--database", database, "print", listing, "-o", "-"}, from).out,
              RunTolva({"print", listing, "-o", "-"}, from).out);
  }
  const ScratchDir out_scratch;
  const std::string back = out_scratch.path().string() + "/back";
  const CommandResult copied = RunTolva({"copy-from", database, back}, from);
  ASSERT_EQ(copied.status, 0) << copied.err << copied.out;
  EXPECT_NE(copied.out.find("copy-from: 7 files, 0 errors"), std::string::npos) << copied.out;
  const auto dumped = DumpFolder(from);
  EXPECT_EQ(dumped.size(), 7u) << "the history and the journal copied too";
  EXPECT_EQ(DumpFolder(back), dumped);
  // A folder that is there already is not copied into.
  const CommandResult over = RunTolva({"copy-from", database, back}, from);
  EXPECT_EQ(over.status, 1);
  EXPECT_NE(over.err.find("there already"), std::string::npos) << over.err;
}

// The same changes made in a folder and on a database, in this process (so
// that the journal's user, process and clock agree): charges, payments, an
// edit, a deletion and a posting run, each on its own day.
void MakeTheSameChanges(const std::string& dir, const std::string& database) {
  {
    FilesContext f(dir, kTestToday, database);
    const JournalSource source(f.ctx.files, JournalKind::kForm, "UPDCHGES");
    AddItems(f.ctx, {Item("C0001", kTestToday, 87.15, "INV-1"),
                     Item("C0001", kTestToday, 0.07, "INV-2"),
                     Item("C0002", kTestToday, 143.32, "INV-3"),
                     Item("C0003", kTestToday, 65.44, "INV-4")});
  }
  {
    FilesContext f(dir, kTestToday + 3, database);
    const JournalSource source(f.ctx.files, JournalKind::kForm, "UPDCHGES");
    f.ctx.REC = RecRecord{};
    f.ctx.REC.CUSNO = "C0001";
    f.ctx.files.REC().SetOrderPosition(KeyId::REC_TRANACTNDX);
    f.ctx.files.REC().Next();  // INV-1
    f.ctx.files.REC().Next();  // INV-2
    ASSERT_EQ(f.ctx.files.ErrorCode(), 0);
    f.ctx.REC.AMOUNT = 0.70;
    f.ctx.files.REC().Put();
    f.ctx.REC = RecRecord{};
    f.ctx.REC.CUSNO = "C0003";
    f.ctx.files.REC().SetOrderPosition(KeyId::REC_TRANACTNDX);
    f.ctx.files.REC().Next();
    ASSERT_EQ(f.ctx.files.ErrorCode(), 0);
    f.ctx.files.REC().Delete();
    ASSERT_EQ(f.ctx.files.ErrorCode(), 0);
  }
  {
    FilesContext f(dir, kTestToday + 10, database);
    const JournalSource source(f.ctx.files, JournalKind::kForm, "UPDPMTS");
    AddPayments(f.ctx, {Payment("C0001", kTestToday + 10, 87.15, "CHECK 12", "SMITH"),
                        Payment("C0002", kTestToday + 10, 100.07, "CASH")});
  }
  {
    FilesContext f(dir, kTestToday + 11, database);
    APLYPMT(f.ctx);
  }
}

// What reads the journal back (tolva journal, an account's history, the
// period journals) prints the same from a database as from a folder that
// went through the same changes, byte for byte.
TEST(DatabaseCommands, TheJournalReadsTheSameFromADatabaseAsFromAFolder) {
  const std::string database = DatabaseFor(Engine::kServer);
  ASSERT_FALSE(database.empty());
  const ScratchDir folder_scratch, elsewhere;
  const std::string folder = folder_scratch.path().string(), here = elsewhere.path().string();
  MakeTheSameChanges(folder, "");
  MakeTheSameChanges("", database);
  const std::vector<std::string> later = {"TOLVA_TODAY=1990-03-01"};
  const std::vector<std::vector<std::string>> reads = {
      {"journal"},
      {"journal", "--csv"},
      {"journal", "--customer", "C0001"},
      {"journal", "--customer", "C0003", "--csv"},
      {"journal", "--file", "payments"},
      {"journal", "--from", "1990-01-04", "--to", "1990-01-11"},
      {"account", "C0001", "-o", "-"},
      {"account", "C0003", "--csv"},
      {"print", "sales-journal", "--from", "1990-01-01", "--to", "1990-01-31", "-o", "-"},
      {"print", "sales-journal", "--from", "1990-01-01", "--to", "1990-01-31", "--csv"},
      {"print", "cash-receipts", "--from", "1990-01-01", "--to", "1990-01-31", "-o", "-"},
      {"print", "cash-receipts", "--from", "1990-01-05", "--to", "1990-01-31", "--csv"},
  };
  for (const std::vector<std::string>& args : reads) {
    std::string name;
    for (const std::string& a : args) name += a + " ";
    SCOPED_TRACE(name);
    const CommandResult in_folder = RunTolva(args, folder, later);
    ASSERT_EQ(in_folder.status, 0) << in_folder.err;
    EXPECT_NE(in_folder.out, "");
    std::vector<std::string> on_server = {"--database", database};
    on_server.insert(on_server.end(), args.begin(), args.end());
    const CommandResult from_db = RunTolva(on_server, here, later);
    EXPECT_EQ(from_db.status, 0) << from_db.err;
    EXPECT_EQ(from_db.err, "");
    EXPECT_EQ(from_db.out, in_folder.out);
  }
  // Another tool's change: the check finds it against the journal, in the
  // same words on both.
  RunSql(folder, "RECVABLE.DAT", "UPDATE RECVABLE SET AMOUNT = 1.23 WHERE RECNO = 2");
  {
    PGconn* c = PQconnectdb(database.c_str());
    ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
    PGresult* r = PQexec(c, "UPDATE tolva.\"RECVABLE\" SET \"AMOUNT\" = 1.23 WHERE \"RECNO\" = 2");
    EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(r);
    PQfinish(c);
  }
  const CommandResult folder_check = RunTolva({"check"}, folder);
  EXPECT_NE(folder_check.out.find("RECVABLE.DAT: warning: record 2: not as the journal leaves it: "
                                  "AMOUNT is 1.23, the journal's 0.70\n"),
            std::string::npos)
      << folder_check.out;
  const CommandResult db_check = RunTolva({"--database", database, "check"}, here);
  EXPECT_EQ(db_check.status, folder_check.status) << db_check.err;
  EXPECT_EQ(db_check.out, folder_check.out);
  // Not an empty story told twice: the edit and the posting run are there.
  const CommandResult all = RunTolva({"--database", database, "journal"}, here, later);
  for (const char* seen : {"0.07 -> 0.70", "87.15", "65.44", "143.32", "100.07", "posted (run 1)"})
    EXPECT_NE(all.out.find(seen), std::string::npos) << seen << " in:\n" << all.out;
}

TEST(DatabaseCommands, AServerThatCannotBeReachedIsOneLineWithoutThePassword) {
  const ScratchDir scratch;
  const std::string here = scratch.path().string();
  const std::string bad = "host=/nonexistent/socket user=clerk password=Sekrit-77 dbname=books";
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
  };
  const Case cases[] = {
      {{"--database", bad, "export", "customers"}, {}},
      {{"export", "customers"}, {"TOLVA_DATABASE=" + bad}},
      {{"--database", "postgresql://clerk:Sekrit-77@/books?host=/nonexistent/socket"}, {}},
      {{"--database", "host=/tmp password=Sekrit-77 dbname", "who"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const CommandResult r = RunTolva(c.args, here, c.env);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("tolva: the database", 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
    EXPECT_EQ(r.err.find("Sekrit"), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace tolva::testing
