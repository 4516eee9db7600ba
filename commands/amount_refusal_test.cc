// Export of a record whose amount is beyond its field (stored by another
// tool): refused by name with status 1, the output file never made, for
// every form export writes; an amount at the field's edge still goes out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "commands/command_test_util.h"

namespace tolva::testing {
namespace {

// One export run: `sql` plants the amount in `file`, `args` lack the output option, and `err` is
// the whole text expected on stderr.
struct Refusal {
  const char* file;
  const char* sql;
  std::vector<std::string> args;
  std::string err;
};

TEST(ExportRefusal, AnAmountBeyondItsFieldIsRefusedByRecordAndNothingIsWritten) {
  const std::string beyond = " is beyond what the field holds (9,999,999.99 either way)\n";
  // 1e999 overflows a double to infinity, hence "inf" in its message. -10000000 is one cent past
  // the negative edge. The two --ledger cases spoil a different file each, so that form is tested
  // on both.
  const Refusal cases[] = {
      {"RECVABLE.DAT", "UPDATE RECVABLE SET AMOUNT = 1e308 WHERE RECNO = 5",
       {"export", "receivables"}, "tolva: export: RECVABLE.DAT record 5: AMOUNT 1e+308" + beyond},
      {"RECVABLE.DAT", "UPDATE RECVABLE SET AMOUNT = 123456789012.34 WHERE RECNO = 3",
       {"export", "receivables", "--json"},
       "tolva: export: RECVABLE.DAT record 3: AMOUNT 123456789012.34" + beyond},
      {"RECVABLE.DAT", "UPDATE RECVABLE SET AMOUNT = -10000000 WHERE RECNO = 2",
       {"export", "--ledger"},
       "tolva: export: RECVABLE.DAT record 2: AMOUNT -10000000.00" + beyond},
      {"PAYMNTS.DAT", "UPDATE PAYMNTS SET PMTAMT = 9e15 WHERE RECNO = 2",
       {"export", "--ledger"},
       "tolva: export: PAYMNTS.DAT record 2: PMTAMT 9e+15" + beyond},
      {"PAYMNTS.DAT", "UPDATE PAYMNTS SET PMTAMT = 1e999 WHERE RECNO = 1",
       {"export", "payments"}, "tolva: export: PAYMNTS.DAT record 1: PMTAMT inf" + beyond},
  };
  for (const Refusal& c : cases) {
    SCOPED_TRACE(c.sql);
    // A fresh folder for each case keeps one planted amount from causing the next case's refusal.
    const ScratchDir scratch;
    const std::string dir = scratch.path().string();
    FillSampleFolder(dir);
    RunSql(dir, c.file, c.sql);
    // Read after the SQL has run, so the last comparison shows that the export itself changes
    // nothing.
    const std::string data = ReadWholeFile(dir + "/" + c.file);
    std::vector<std::string> args = c.args;
    // With standard output instead, records before the refused one would appear there and r.out
    // would not be empty.
    args.insert(args.end(), {"-o", "out.txt"});
    const CommandResult r = RunTolva(args, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_FALSE(std::filesystem::exists(dir + "/out.txt"));
    EXPECT_EQ(ReadWholeFile(dir + "/" + c.file), data);
  }
}

TEST(ExportRefusal, AmountsAtTheFieldsEdgeAreWritten) {
  const ScratchDir scratch;
  const std::string dir = scratch.path().string();
  FillSampleFolder(dir);
  // -9999999.994 is past the edge by less than half a cent: it rounds to -9999999.99, so it still
  // counts as in range.
  RunSql(dir, "RECVABLE.DAT",
         "UPDATE RECVABLE SET AMOUNT = 9999999.99 WHERE RECNO = 1;"
         "UPDATE RECVABLE SET AMOUNT = -9999999.994 WHERE RECNO = 2");
  const CommandResult r = RunTolva({"export", "receivables"}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  // The line end in the pattern makes the amount the last field, so a text with more decimals
  // would not match.
  EXPECT_NE(r.out.find(",SERVICE CALL,9999999.99\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\",-9999999.99\r\n"), std::string::npos) << r.out;
  // The check command has to accept the same edge amounts that export does.
  EXPECT_EQ(RunTolva({"check"}, dir).status, 0);
}

}  // namespace
}  // namespace tolva::testing
