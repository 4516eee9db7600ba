// tolva account NO: one customer's whole story from the activity journal
// (reports/account_history.h): a printout (PrintAccountHistory, through the report
// service, to the printer, a file or a PDF) or CSV, a row per line, with
// the balance brought forward and the closing balance.
#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "base/money.h"
#include "commands/command.h"
#include "commands/data_folder.h"
#include "commands/dates.h"
#include "commands/failure.h"
#include "commands/field_text.h"
#include "commands/journal_text.h"
#include "commands/output.h"
#include "commands/print_run.h"
#include "context/context.h"
#include "reports/account_history.h"
#include "reports/account_history_report.h"

namespace tolva {
namespace {

// A day of 0 in `from` or `to` leaves that end of the period open. The parser writes into these
// fields, and CheckOptions and Run read them afterwards.
struct AccountOptions {
  std::string cusno;
  int32_t from = 0;
  int32_t to = 0;
  bool csv = false;
  std::string output;
};

// Both days must be given before they are compared, so a lone --from or --to passes. Equal days
// pass too: a period of one day.
void CheckOptions(const AccountOptions& o) {
  if (o.from != 0 && o.to != 0 && o.from > o.to)
    throw CLI::ValidationError("--from", "the period's first day comes after its last (--to)");
}

// Says on stderr what the story cannot vouch for; the exit status.
int Said(const AccountStory& story) {
  for (const std::string& note : AccountStoryNotes(story))
    Complain() << "account " << PlainText(story.cusno.view()) << ": " << note << "\n";
  // The status follows whole(), not the number of notes: a story with notes that is still whole
  // exits with kExitOk.
  return story.whole() ? kExitOk : kExitFailed;
}

int WriteCsv(Context& ctx, const AccountOptions& o) {
  const AccountStory story = ReadAccountStory(ctx, Str<5>(o.cusno), o.from, o.to);
  TextOutput out;
  std::string error;
  if (!out.Open(o.output, &error)) return Fail(error);
  out.Write(CsvRecord(std::vector<std::string>{"DATE", "TIME", "WHAT", "SOURCE", "RUN",
                                               "ITEM DATE", "REF", "DESC", "AMOUNT", "WAS",
                                               "CHANGE", "BALANCE"}));
  // Fills WHAT and BALANCE and leaves the other ten cells empty, so these rows keep the header's
  // twelve columns.
  auto balance = [&](const char* what, int64_t cents) {
    out.Write(CsvRecord(std::vector<std::string>{"", "", what, "", "", "", "", "", "", "", "",
                                                 Cents(cents).text()}));
  };
  if (o.from != 0) balance("BALANCE FORWARD", story.opening);
  // WhenText gives date and time together; substr(11) drops a ten-character date and the space
  // after it, leaving the TIME cell. A run number of 0 or less gives an empty RUN cell.
  for (const AccountLine& l : story.lines)
    out.Write(CsvRecord(std::vector<std::string>{
        IsoDate(l.date), WhenText(l.date, l.time).substr(11), l.what, l.source,
        l.run > 0 ? std::to_string(l.run) : "", IsoDate(l.item_date), PlainText(l.ref.view()),
        PlainText(l.desc.view()), Cents(l.amount).text(), Cents(l.was).text(), Cents(l.change).text(),
        Cents(l.balance).text()}));
  balance("CLOSING BALANCE", story.closing);
  // Finish comes before Said, so a failed write is reported as the failure and the story's notes
  // are not said.
  if (!out.Finish(&error)) return Fail(error);
  return Said(story);
}

int Run(const AccountOptions& o) {
  {
    // The inner block ends this folder's life before RunPrintout hands its callback a context of
    // its own.
    std::unique_ptr<DataFolder> folder = DataFolder::Open(nullptr);
    if (!folder) return kExitFailed;
    if (!KnownCustomer(folder->ctx(), o.cusno)) {
      Complain() << "account: no customer \"" << o.cusno << "\" on file or in the journal\n";
      return kExitUsage;
    }
    if (o.csv) return WriteCsv(folder->ctx(), o);
  }
  // The callback returns true even for a story that is not whole, so the printout still goes out;
  // `said` carries that status past RunPrintout. A printing failure takes precedence over it.
  int said = kExitOk;
  const int printed = RunPrintout(o.output, "account", [&](Context& ctx) {
    const AccountStory story = ReadAccountStory(ctx, Str<5>(o.cusno), o.from, o.to);
    PrintAccountHistory(ctx, story, o.from != 0);
    said = Said(story);
    return true;
  });
  return printed != kExitOk ? printed : said;
}

}  // namespace

CommandRun DeclareAccount(CLI::App& command) {
  // The parser keeps references into these options after this function returns; the two lambdas
  // that capture `o` share ownership and keep it alive.
  auto o = std::make_shared<AccountOptions>();
  command.add_option("NO", o->cusno, "the customer number")
      ->required()
      ->check([](const std::string& s) {
        // CLI11 takes an empty string from a check as acceptance, and other text as the error.
        return !s.empty() && s.size() <= 5
                   ? std::string()
                   : std::string("a customer number has 1 to 5 characters");
      });
  AddDateOption(command, "--from", &o->from,
                "the story from DATE on, after the balance brought forward to it");
  AddDateOption(command, "--to", &o->to, "the story up to DATE");
  CLI::Option* csv = command.add_flag("--csv", o->csv, "write a row per line as CSV with a header row");
  CLI::Option* out = AddOutputOption(
      command, &o->output,
      "write to FILE (- for standard output); without it the printout goes to the printer and "
      "the CSV to standard output");
  // --pdf and the output option write to the same field, so they exclude each other.
  AddPdfOption(command, &o->output, "print to a PDF file")->excludes(out)->excludes(csv);
  // Runs once the command's options are all parsed, when both days are known.
  command.parse_complete_callback([o] { CheckOptions(*o); });
  return [o] { return Run(*o); };
}

}  // namespace tolva
