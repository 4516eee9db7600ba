// The history command as a person runs it: what a payment paid, per
// customer or for all, between dates, as CSV and as a printout; a folder
// whose files were made before the history shows none.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "commands/command_test_util.h"
#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva::testing {
namespace {

TEST(HistoryCommand, EachPaymentsStepsAsCsvPerCustomerAndBetweenDates) {
  PostedFolder folder;
  const std::string header =
      "RUN,SEQ,PAYMENT DATE,CUSNO,ACCOUNT,PAYMENT,PAYMENT AMOUNT,ACTION,ITEM DATE,ITEM REF,"
      "ITEM DESC,ITEM AMOUNT,APPLIED,LEFT,CREDIT\r\n";
  const std::string c1 =
      "1,1,1990-01-11,C0001,\"SMITH, \"\"JR\"\"\",CHECK 12,143.32,DELETED,1990-01-01,INV-1,SALE,"
      "89.95,89.95,0.00,\r\n"
      "1,2,1990-01-11,C0001,\"SMITH, \"\"JR\"\"\",CHECK 12,143.32,DELETED,1990-01-02,INV-2,SALE,"
      "33.33,33.33,0.00,\r\n"
      "1,3,1990-01-11,C0001,\"SMITH, \"\"JR\"\"\",CHECK 12,143.32,CREDIT,1990-01-11,,CHECK 12,"
      "-20.04,20.04,,-20.04\r\n";
  const std::string c2 =
      "1,4,1990-01-21,C0002,PAYER,CASH,100.07,REDUCED,1990-01-01,INV-3,SALE,143.32,100.07,"
      "43.25,\r\n";
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"history", "--csv"}, header + c1 + c2},
      {{"history", "C0002", "--csv"}, header + c2},
      {{"history", "--csv", "--from", "1990-01-12"}, header + c2},
      {{"history", "--csv", "--to", "01/11/90"}, header + c1},
      {{"history", "C0003", "--csv"}, header},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.size() > 1 ? c.args[1] + " " + c.args.back() : "");
    const CommandResult r = RunTolva(c.args, folder.dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST(HistoryCommand, APrintoutOfPagesWithThePaymentsAndTheirSteps) {
  PostedFolder folder;
  const CommandResult r = RunTolva({"history", "-o", "-"}, folder.dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("POSTING HISTORY"), std::string::npos);
  EXPECT_NE(r.out.find("PAGE   1"), std::string::npos);
  EXPECT_NE(r.out.find("C0001 SMITH, \"JR\""), std::string::npos) << r.out;
  // Every line within 80 columns; the reduced
  // charge's line with what was applied and what it was left at.
  size_t start = 0;
  bool reduced = false;
  for (size_t end; (end = r.out.find("\n", start)) != std::string::npos; start = end + 1) {
    std::string line = r.out.substr(start, end - start);
    std::erase(line, '\r');
    EXPECT_LE(line.size(), 80u) << line;
    if (line.find("REDUCED") != std::string::npos)
      reduced = line.find("143.32") != std::string::npos &&
                line.find("100.07") != std::string::npos && line.find("43.25") != std::string::npos;
  }
  EXPECT_TRUE(reduced) << r.out;
  // Whole 66-line pages, as the printer's form is set.
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n') % 66, 0);
}

TEST(HistoryCommand, AFolderMadeBeforeTheHistoryShowsNoneAndIsNotChanged) {
  PrintWorld world;
  AddSampleRecords(world);
  std::filesystem::remove(world.dir + "/POSTINGS.DAT");  // as files made before it
  const CommandResult r = RunTolva({"history", "--csv"}, world.dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("\n"), r.out.size() - 1);  // the header only
  EXPECT_FALSE(std::filesystem::exists(world.dir + "/POSTINGS.DAT"));
}

TEST(HistoryCommand, UsageErrors) {
  PostedFolder folder;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"history", "--from", "13/45/90"},
        std::vector<std::string>{"history", "C00001"}}) {
    const CommandResult r = RunTolva(args, folder.dir.path());
    EXPECT_EQ(r.status, 2) << args.back();
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err, "");
  }
}

}  // namespace
}  // namespace tolva::testing
