// tolva journal and tolva account as a person runs them: what a form's
// edit, a posting run and an undo show; a customer's closing balance the
// summary report's total; bad input refused with status 2.
#include <gtest/gtest.h>

#include <string>

#include "accounts/accounts.h"
#include "commands/command_test_util.h"
#include "data/journal.h"
#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva {
namespace {

using testing::CommandResult;
using testing::FillSampleFolder;
using testing::RunTolva;
using testing::ScratchDir;

// The total the summary report prints for `cusno`.
std::string SummaryTotal(const std::string& dir, const std::string& cusno) {
  const CommandResult r = RunTolva({"print", "summary", "-o", "-"}, dir);
  const size_t at = r.out.find(cusno);
  // If `cusno` was not found, the search starts at npos and finds nothing either, so the next line
  // catches both cases.
  const size_t total = r.out.find("TOTAL", at);
  if (at == std::string::npos || total == std::string::npos) return "none in:\n" + r.out;
  // The 5 is the length of "TOTAL"; the amount is the rest of that line.
  std::string amount = r.out.substr(total + 5, r.out.find('\n', total) - total - 5);
  std::string digits;
  // Dropping blanks and thousands commas turns "1,234.56" into "1234.56", the form in which the
  // CSV amount is compared.
  for (char c : amount)
    if (c != ' ' && c != ',') digits += c;
  return digits;
}

std::string LastLine(const std::string& text) {
  // Newlines at the end are skipped so that the last line with text is found; a carriage return
  // stays on it. For "a\nb\n" end is 2 and start is 1, which gives "b". Empty text gives a length
  // that wraps to 0, hence "".
  const size_t end = text.find_last_not_of('\n');
  const size_t start = text.rfind('\n', end);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(JournalCommand, AnEditAPostingAndTheClosingBalance) {
  ScratchDir dir;
  FillSampleFolder(dir.path());
  {
    // This context is gone at the end of the block, before the first command is run on the same
    // folder.
    testing::FilesContext f(dir.path());
    Context& ctx = f.ctx;
    // Must be alive when Put is called: the name given here is the one expected at the front of
    // the journal line below.
    const JournalSource source(ctx.files, JournalKind::kForm, "UPDCHGES");
    // With the other fields blank, the position falls ahead of this customer's records, so Next
    // reads the first of them. The "(C0001)" expected below depends on that.
    ctx.REC = RecRecord{};
    ctx.REC.CUSNO = "C0001";
    ctx.files.REC().SetOrderPosition(KeyId::REC_TRANACTNDX);
    ctx.files.REC().Next();
    ASSERT_EQ(ctx.files.ErrorCode(), 0);
    const double was = ctx.REC.AMOUNT;
    ctx.REC.AMOUNT = 87.15;
    ctx.files.REC().Put();
    // Were the amount 87.15 already, the edit would change nothing and there would be no "->" to
    // look for.
    EXPECT_NE(was, 87.15);
  }
  CommandResult r = RunTolva({"journal", "--customer", "C0001"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  // The edit is the newest change of this customer, so it is expected at the end of the listing.
  const std::string last = LastLine(r.out);
  EXPECT_NE(last.find("UPDCHGES changed RECVABLE.DAT record "), std::string::npos) << last;
  EXPECT_NE(last.find(" (C0001): AMOUNT "), std::string::npos) << last;
  EXPECT_NE(last.find(" -> 87.15"), std::string::npos) << last;

  // The account's closing balance is the summary's total, before and after
  // a posting run and its undo.
  for (const std::string step : {"as entered", "posted", "undone"}) {
    SCOPED_TRACE(step);
    if (step == "posted") {
      testing::FilesContext f(dir.path());
      APLYPMT(f.ctx);
    }
    if (step == "undone") {
      ASSERT_EQ(RunTolva({"undo-posting"}, dir.path()).status, 0);
    }
    r = RunTolva({"account", "C0001", "--csv"}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::string closing = LastLine(r.out);
    // The CSV ends its rows with \r\n and LastLine removes only the newline, so the \r would spoil
    // the comparison of the amount.
    if (!closing.empty() && closing.back() == '\r') closing.pop_back();
    // Proves that the last row is the closing one before its last column is taken as the balance.
    ASSERT_EQ(closing.rfind(",,CLOSING BALANCE,", 0), 0u) << closing;
    EXPECT_EQ(closing.substr(closing.rfind(',') + 1), SummaryTotal(dir.path(), "C0001"));
    r = RunTolva({"account", "C0001", "-o", "-"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("CLOSING BAL"), std::string::npos) << r.out;
  }
  // The posting took the payment off the file and the undo put it back. Both lines carry run 1,
  // since an undo is told under the number of the run it reverses.
  r = RunTolva({"journal", "--file", "payments"}, dir.path());
  EXPECT_NE(r.out.find("APLYPMT posted (run 1), deleted PAYMNTS.DAT record "), std::string::npos) << r.err
      << r.out;
  EXPECT_NE(r.out.find("undo-posting undone (run 1), added PAYMNTS.DAT record "), std::string::npos)
      << r.out;
}

TEST(JournalCommand, BadInputIsAUsageError) {
  ScratchDir dir;
  FillSampleFolder(dir.path());
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"account", "C0099"}, "tolva: account: no customer \"C0099\" on file or in the journal\n"},
      {{"journal", "--customer", "C0099"},
       "tolva: journal: no customer \"C0099\" on file or in the journal\n"},
      {{"account", "C0001", "--from", "2030-01-02", "--to", "2030-01-01"},
       "tolva: --from: the period's first day comes after its last (--to)\n"},
      {{"journal", "--from", "2030-01-02", "--to", "2030-01-01"},
       "tolva: --from: the period's first day comes after its last (--to)\n"},
      {{"journal", "--from", "2100-01-01"}, ""},
      {{"journal", "--file", "nothing"}, ""},
  };
  for (const auto& c : cases) {
    const CommandResult r = RunTolva(c.args, dir.path());
    EXPECT_EQ(r.status, 2) << c.args[0] << " " << r.err;
    // An empty `err` means that only the status and the empty output are checked.
    if (!c.err.empty()) {
      // Only the start is compared, so further text may follow the message.
      EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    }
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace tolva
