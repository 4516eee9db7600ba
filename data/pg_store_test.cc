// The files on a database server: what only the server has (a database
// that is not ours, a server that cannot be reached). Everything else runs
// on both engines in the record files' own tests (RecordEngineTest).
#include <libpq-fe.h>

#include <string>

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

}  // namespace
}  // namespace tolva
