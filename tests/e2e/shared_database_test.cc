// Two consoles on one PostgreSQL database (TOLVA_DATABASE), as two clerks
// at their own machines: the second's save over the first's change is
// refused with the operators' message, and the form then shows what the
// first saved. The records are moved in from a folder through export and
// import, and read back through export.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "commands/command_test_util.h"
#include "tests/e2e/fault_fixture.h"
#include "tests/e2e/tolva_app.h"
#include "testing/pg_server.h"

namespace tolva::e2e {
namespace {

constexpr const char* kFormTitle = "CUSTOMER ACCOUNTS";

std::string Screen(TolvaApp& app) {
  std::string text;
  for (const std::string& line : app->Lines()) text += line + "\n";
  return text;
}

class SharedDatabase : public FaultTest {
 protected:
  void SetUp() override {
    database_ = testing::DatabaseFor(testing::Engine::kServer);
    ASSERT_FALSE(database_.empty());
  }
  // The folder's five files moved into the database.
  void MoveIn() {
    for (const char* file : {"customers", "descriptions", "formats", "receivables", "payments"}) {
      const std::string csv = Path(std::string(file) + ".csv");
      ASSERT_EQ(testing::RunTolva({"export", file, "-o", csv}, dir()).status, 0) << file;
      const testing::CommandResult in =
          testing::RunTolva({"--database", database_, "import", file, csv}, dir());
      ASSERT_EQ(in.status, 0) << file << ": " << in.err;
    }
  }
  // The customers as the database holds them, as CSV.
  std::string Customers() {
    return testing::RunTolva({"--database", database_, "export", "customers"}, dir()).out;
  }
  AppOptions OnDatabase() {
    AppOptions o;
    o.env = {"TOLVA_DATABASE=" + database_};
    return o;
  }
  std::string database_;
};

TEST_F(SharedDatabase, ASaveOverAnotherOperatorsChangeIsRefusedAndTheFormShowsIt) {
  SeedBasic(/*customers=*/3, /*charges=*/2);
  MoveIn();
  const bool had_lock_file = std::filesystem::exists(Path("TOLVA.LCK"));
  TolvaApp first(dir(), OnDatabase()), second(dir(), OnDatabase());
  ASSERT_TRUE(first.ToMainMenu() && second.ToMainMenu());
  for (TolvaApp* app : {&first, &second}) {
    app->Keys({"a", "Enter"});
    ASSERT_TRUE(app->Await("CUSTOMERS"));
    app->Keys({"Enter"});  // the first customer, for a change
    ASSERT_TRUE(app->Await(kFormTitle));
  }
  const testing::CommandResult who =
      testing::RunTolva({"--database", database_, "who"}, dir());
  EXPECT_NE(who.out.find(std::to_string(first->Pid())), std::string::npos) << who.out;
  EXPECT_NE(who.out.find(std::to_string(second->Pid())), std::string::npos) << who.out;

  auto change_name = [](TolvaApp& app, const std::string& name) {
    app.Keys({"Enter", "C-Home"});
    app.Type(name);
    app.Keys({"C-j"});
  };
  change_name(first, "FIRST OPERATOR CO");
  ASSERT_TRUE(first.AwaitGone(kFormTitle)) << Screen(first);
  ASSERT_TRUE(first.Await("FIRST OPERATOR CO")) << Screen(first);
  change_name(second, "SECOND OPERATOR CO");
  ASSERT_TRUE(second.Await("This record was changed by another operator")) << Screen(second);
  std::cout << "--- second console on the database, its save refused ---\n" << Screen(second);
  EXPECT_NE(Customers().find("FIRST OPERATOR CO"), std::string::npos) << Customers();
  EXPECT_EQ(Customers().find("SECOND OPERATOR CO"), std::string::npos) << "nothing written";
  second.Keys({"Enter"});
  ASSERT_TRUE(second.Await("FIRST OPERATOR CO")) << Screen(second);
  change_name(second, "SECOND OPERATOR CO");
  ASSERT_TRUE(second.AwaitGone(kFormTitle)) << Screen(second);
  EXPECT_NE(Customers().find("SECOND OPERATOR CO"), std::string::npos) << Customers();
  for (TolvaApp* app : {&first, &second}) {
    app->Keys({"Escape"});
    ASSERT_TRUE(app->Await("MAIN MENU"));
    ASSERT_TRUE(app->Quit());
  }
  // The consoles claimed the database, not the folder.
  EXPECT_EQ(std::filesystem::exists(Path("TOLVA.LCK")), had_lock_file);
}

// A connection of the test's own to the database: SQL run on it, each
// statement's first value.
class Sql {
 public:
  explicit Sql(const std::string& conninfo) : c_(PQconnectdb(conninfo.c_str())) {
    EXPECT_EQ(PQstatus(c_), CONNECTION_OK) << PQerrorMessage(c_);
  }
  ~Sql() { PQfinish(c_); }
  std::string operator()(const std::string& sql) {
    PGresult* r = PQexec(c_, sql.c_str());
    EXPECT_TRUE(PQresultStatus(r) == PGRES_TUPLES_OK || PQresultStatus(r) == PGRES_COMMAND_OK)
        << PQerrorMessage(c_);
    const bool row = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0;
    std::string v = row ? PQgetvalue(r, 0, 0) : "";
    PQclear(r);
    return v;
  }

 private:
  PGconn* c_;
};

// The console's connection lost in its save (while the save waits for the
// writers' lock another holds): the stop box says the database cannot be
// reached, never the program halt; nothing is written; the typed record
// stays on the form, and Enter tries again on a new connection.
TEST_F(SharedDatabase, AConnectionLostInASaveShowsTheStopBoxAndEnterTriesAgain) {
  SeedBasic(/*customers=*/3, /*charges=*/2);
  MoveIn();
  TolvaApp app(dir(), OnDatabase());
  ASSERT_TRUE(app.ToMainMenu());
  app.Keys({"a", "Enter"});
  ASSERT_TRUE(app.Await("CUSTOMERS"));
  app.Keys({"Enter"});
  ASSERT_TRUE(app.Await(kFormTitle));
  app.Keys({"Enter", "C-Home"});
  app.Type("LOST AND FOUND CO");
  Sql other(database_);
  other("BEGIN");
  other("SELECT pg_advisory_xact_lock(1414483030)");  // the writers' lock, "TOLV"
  app.Keys({"C-j"});
  const std::string waiting =
      "SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted";
  for (int i = 0; i < 200 && other(waiting) == "0"; ++i) ::usleep(50 * 1000);
  ASSERT_EQ(other(waiting), "1") << Screen(app);
  other("SELECT pg_terminate_backend(pid, 5000) FROM pg_locks "
        "WHERE locktype = 'advisory' AND NOT granted");
  ASSERT_TRUE(app.Await("The database cannot be reached")) << Screen(app);
  std::cout << "--- the console's connection lost in its save ---\n" << Screen(app);
  EXPECT_EQ(Screen(app).find("Program Halt"), std::string::npos);
  other("COMMIT");
  EXPECT_EQ(Customers().find("LOST AND FOUND CO"), std::string::npos) << "nothing written";
  app.Keys({"Enter"});
  ASSERT_TRUE(app.AwaitGone(kFormTitle)) << Screen(app);
  ASSERT_TRUE(app.Await("LOST AND FOUND CO")) << Screen(app);
  EXPECT_NE(Customers().find("LOST AND FOUND CO"), std::string::npos) << Customers();
  app.Keys({"Escape"});
  ASSERT_TRUE(app.Await("MAIN MENU"));
  ASSERT_TRUE(app.Quit());
}

}  // namespace
}  // namespace tolva::e2e
