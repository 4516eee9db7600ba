// The files on a database server: what only the server has (a database
// that is not ours, a server that cannot be reached). Everything else runs
// on both engines in the record files' own tests (RecordEngineTest).
#include <libpq-fe.h>

#include <set>
#include <string>
#include <thread>

#include "data/record_test_support.h"

namespace tolva {
namespace {

using testing_records::Fatal;
using testing_records::RecordEngineTest;
using testing_records::Store;

// Amounts read back as they were written, to the cent (and to the last
// bit: the server is handed each double in full).
TEST_P(RecordEngineTest, AmountsAndUnitsCutShortOnEitherEngine) {
  const double amounts[] = {87.15, 65.44, 0.07, 143.32, -1234567.89};
  std::vector<int32_t> recnos;
  for (double a : amounts) recnos.push_back(AddRec(81000, "A0001", a));
  Reopen();
  for (size_t i = 0; i < recnos.size(); ++i) {
    files().REC().Get(recnos[i]);
    ASSERT_EQ(code(), 0);
    EXPECT_EQ(s().REC.AMOUNT, amounts[i]) << i;
  }
  // A write that fails inside a unit takes the unit back.
  files().SetFaultCountdown(3);
  EXPECT_THROW(
      {
        files().BeginUnit();
        for (int i = 0; i < 4; ++i) AddRec(81001 + i, "A0002", 0.01);
        files().CommitUnit();
      },
      Fatal);
  EXPECT_EQ(files().REC().Records(), 5);
  // A program that ends inside its unit leaves nothing of it.
  files().BeginUnit();
  AddRec(81100, "A0003", 9.99);
  files().REC().Get(recnos[0]);
  files().REC().Delete();
  store_.reset();
  Reopen();
  EXPECT_EQ(files().REC().Records(), 5);
  files().REC().Get(recnos[0]);
  EXPECT_EQ(code(), 0);
  // Record numbers are given as a file gives them: one above the highest,
  // a deleted last number given again.
  files().REC().Get(recnos.back());
  files().REC().Delete();
  EXPECT_EQ(AddRec(81200, "A0004", 1.5), recnos.back());
}

// Runs `sql` on the database `conninfo` names.
void Sql(const std::string& conninfo, const std::string& sql) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
  PGresult* r = PQexec(c, sql.c_str());
  EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(c);
  PQclear(r);
  PQfinish(c);
}

std::string Database() {
  std::string why;
  std::string db = testing::FreshDatabase(&why);
  EXPECT_FALSE(db.empty()) << why;
  return db;
}

// What the first open on `database` says when it is fatal; "" when it is not.
std::string FatalText(const std::string& database) {
  Store st("/nonexistent", database);
  try {
    st.OpenAll();
  } catch (const Fatal& f) {
    return f.info.text + ": " + f.info.os_text + " [" + f.info.file + "]";
  }
  return "";
}

TEST(ServerStore, ADatabaseThatIsNotOursOrOfAnotherLayoutIsRefusedUntouched) {
  struct Case {
    const char* what;
    const char* spoil;  // SQL on a database that our start-up made
    const char* says;
  };
  const Case cases[] = {
      {"another program's tables", "DROP SCHEMA tolva CASCADE; CREATE TABLE books (id int)",
       "the database is not ours: it holds other tables"},
      {"another format", "UPDATE tolva.\"LAYOUT\" SET \"VALUE\" = 'TOLV 9' WHERE \"FILE\" = ''",
       "of another layout (TOLV 9)"},
      {"no format", "DELETE FROM tolva.\"LAYOUT\" WHERE \"FILE\" = ''", "(no format)"},
      {"a file of another layout",
       "UPDATE tolva.\"LAYOUT\" SET \"VALUE\" = '1' WHERE \"FILE\" = 'CUSTMERS.DAT' AND "
       "\"ITEM\" = 'RECORD SIZE'",
       "stored record layout differs from the declaration [CUSTMERS.DAT]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string db = Database();
    {
      Store st("/nonexistent", db);
      st.OpenAll();
      st.CUS = testing::Customer{.cusno = "C0001", .name = "KEPT"}.record();
      st.files.CUS().Add();
      ASSERT_EQ(st.files.ErrorCode(), 0);
    }
    Sql(db, c.spoil);
    EXPECT_NE(FatalText(db).find(c.says), std::string::npos) << FatalText(db);
  }
}

TEST(ServerStore, AnEmptyDatabaseGetsEveryFileAndKeepsThem) {
  const std::string db = Database();
  EXPECT_EQ(FatalText(db), "");
  Store st("/nonexistent", db);
  for (FileId id : kAllFiles) {
    st.files.file(id).Open();
    EXPECT_EQ(st.files.ErrorCode(), 0) << st.files.file(id).name();
  }
}

// The grants docs/database-server.md gives: an operator's role writes
// records, a role for reports reads them and is refused any write.
TEST(ServerStore, TheOperatorsAndTheReportsRolesDoWhatTheirGrantsAllow) {
  const std::string db = Database();
  EXPECT_EQ(FatalText(db), "");  // the owner's first start makes the tables
  Sql(db,
      "CREATE ROLE clerks NOLOGIN; GRANT USAGE ON SCHEMA tolva TO clerks; "
      "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA tolva TO clerks; "
      "REVOKE INSERT, UPDATE, DELETE ON tolva.\"LAYOUT\" FROM clerks; "
      "CREATE ROLE anna LOGIN IN ROLE clerks; "
      "CREATE ROLE reports LOGIN; GRANT USAGE ON SCHEMA tolva TO reports; "
      "GRANT SELECT ON ALL TABLES IN SCHEMA tolva TO reports");
  {
    Store clerk("/nonexistent", db + " user=anna");
    clerk.OpenAll();
    clerk.CUS = testing::Customer{.cusno = "C0001", .name = "ANNA'S"}.record();
    clerk.files.CUS().Add();
    EXPECT_EQ(clerk.files.ErrorCode(), 0);
    clerk.CUS.NAME = "ANNA'S CHANGED";
    clerk.files.CUS().Put();
    EXPECT_EQ(clerk.files.ErrorCode(), 0);
  }
  Store reader("/nonexistent", db + " user=reports");
  reader.OpenAll();
  EXPECT_EQ(reader.files.CUS().Records(), 1);
  reader.CUS = CusRecord{};
  reader.CUS.CUSNO = "C0001";
  reader.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
  EXPECT_EQ(reader.files.ErrorCode(), 0);
  EXPECT_EQ(reader.CUS.NAME, "ANNA'S CHANGED");
  try {
    reader.files.CUS().Delete();
    ADD_FAILURE() << "a read-only role deleted";
  } catch (const Fatal& f) {
    EXPECT_EQ(f.info.message, "ERROR IN DELETE");
    EXPECT_NE(f.info.os_text.find("permission denied"), std::string::npos) << f.info.os_text;
  }
  // The refusal took its transaction back: the store reads on.
  EXPECT_EQ(reader.files.CUS().Records(), 1);
}

TEST(ServerStore, AServerThatCannotBeReachedSaysSoWithoutThePassword) {
  struct Case {
    std::string conninfo;
    const char* says;
  };
  const Case cases[] = {
      {"host=/nonexistent/socket user=clerk password=Sekrit-77 dbname=books",
       "the database cannot be reached"},
      {"postgresql://clerk:Sekrit-77@/books?host=/nonexistent/socket",
       "the database cannot be reached"},
      {"host=/tmp password=Sekrit-77 dbname", "connection string cannot be read"},
      {"postgresql://clerk:Sekrit-77@[::1/books", "connection string cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.conninfo);
    const std::string text = FatalText(c.conninfo);
    EXPECT_NE(text.find(c.says), std::string::npos) << text;
    EXPECT_EQ(text.find("Sekrit"), std::string::npos) << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << text;
  }
}

// Two writers add to the posting history at once, outside any unit (each
// add a commit of its own): each add waits for the other's under the
// writers' lock, so the record numbers the server gives are all there,
// none given twice and none left out.
TEST(ServerStore, AddsOutsideAUnitFromTwoConnectionsGetDistinctDenseRecordNumbers) {
  const std::string db = Database();
  ASSERT_EQ(FatalText(db), "");
  constexpr int kEach = 150;
  Store one("/nonexistent", db), two("/nonexistent", db);
  one.OpenAll();
  two.OpenAll();
  int refused = 0;
  auto adds = [&](Store* st, int first) {
    for (int i = 0; i < kEach; ++i) {
      HistoryRunRecord run;
      run.RUN = first + i;
      run.POSTED = 8715 + i;
      run.UNDONE = "N";
      st->files.History().AddRun(run);
      if (st->files.ErrorCode() != 0) ++refused;
    }
  };
  std::thread a(adds, &one, 1), b(adds, &two, 1 + kEach);
  a.join();
  b.join();
  EXPECT_EQ(refused, 0);
  RecordFile& h = one.files.HistoryFile();
  EXPECT_EQ(h.Records(), 2 * kEach);
  std::set<int32_t> runs;
  for (int recno = 1; recno <= 2 * kEach; ++recno) {
    h.Get(recno);
    ASSERT_EQ(one.files.ErrorCode(), 0) << recno;
    runs.insert(one.files.History().run_buffer().RUN);
  }
  EXPECT_EQ(runs.size(), 2u * kEach);
}

// Ends every other connection to the database `conninfo` names, as a server
// stopped or a network gone would, and waits till they are gone.
void EndOtherConnections(const std::string& conninfo) {
  PGconn* c = PQconnectdb(conninfo.c_str());
  ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
  PGresult* r = PQexec(c,
                       "SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity "
                       "WHERE datname = current_database() AND pid <> pg_backend_pid()");
  EXPECT_EQ(PQresultStatus(r), PGRES_TUPLES_OK) << PQerrorMessage(c);
  EXPECT_GE(PQntuples(r), 1);
  PQclear(r);
  PQfinish(c);
}

// The names on file, in the customers' order, read by a new connection.
std::string Names(const std::string& db) {
  Store st("/nonexistent", db);
  st.OpenAll();
  std::string names;
  RecordFile& cus = st.files.CUS();
  cus.SetOrderPosition(KeyId::CUS_CUSNAMNDX);
  for (cus.Next(); st.files.ErrorCode() == 0; cus.Next())
    names += std::string(st.CUS.NAME.trimmed()) + ";";
  return names;
}

// The connection lost in a save, at each of its steps: the save throws
// Unreachable rather than fail, nothing of it is on the server, and the next
// save connects again and is made whole, the file's current record kept.
// Lost outside any transaction, it is made again at the next statement.
TEST(ServerStore, AConnectionLostInASaveKeepsNothingOfItAndTheNextSaveConnectsAgain) {
  const std::string db = Database();
  ASSERT_EQ(FatalText(db), "");
  Store st("/nonexistent", db);
  st.OpenAll();
  st.CUS = testing::Customer{.cusno = "C0001", .name = "FIRST"}.record();
  st.files.CUS().Add();
  ASSERT_EQ(st.files.ErrorCode(), 0);
  auto add = [&](const char* cusno, const char* name) {
    st.CUS = testing::Customer{.cusno = cusno, .name = name}.record();
    st.files.CUS().Add();
  };
  // Lost between two writes of the save.
  ASSERT_TRUE(st.files.BeginSave(1000));
  add("C0002", "SECOND");
  EndOtherConnections(db);
  EXPECT_THROW(add("C0003", "THIRD"), DataStore::Unreachable);
  EXPECT_EQ(Names(db), "FIRST;");
  ASSERT_TRUE(st.files.BeginSave(1000));
  add("C0002", "SECOND");
  add("C0003", "THIRD");
  EXPECT_TRUE(st.files.EndSave(&st.files.CUS()));
  EXPECT_EQ(Names(db), "FIRST;SECOND;THIRD;");
  // Lost before the commit, and again before the next save begins.
  st.CUS = CusRecord{};
  st.CUS.CUSNO = "C0001";
  st.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
  ASSERT_EQ(st.files.ErrorCode(), 0);
  ASSERT_TRUE(st.files.BeginSave(1000));
  st.CUS.NAME = "FIRST 87.15";
  st.files.CUS().Put();
  EndOtherConnections(db);
  EXPECT_THROW(st.files.EndSave(&st.files.CUS()), DataStore::Unreachable);
  EXPECT_EQ(Names(db), "FIRST;SECOND;THIRD;");
  // Lost between saves: the next one, and the reads before it, are made
  // on a new connection as if nothing had been lost.
  ASSERT_TRUE(st.files.BeginSave(1000));
  st.files.RollbackUnit();
  EndOtherConnections(db);
  EXPECT_EQ(st.files.CUS().Records(), 3);
  EndOtherConnections(db);
  ASSERT_TRUE(st.files.BeginSave(1000));
  st.CUS.NAME = "FIRST 65.44";
  st.files.CUS().Put();  // the record read before the losses
  EXPECT_EQ(st.files.ErrorCode(), 0);
  EXPECT_TRUE(st.files.EndSave(&st.files.CUS()));
  EXPECT_EQ(Names(db), "FIRST 65.44;SECOND;THIRD;");
}

}  // namespace
}  // namespace tolva
