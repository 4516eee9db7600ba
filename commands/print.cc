// tolva print PRINTOUT: one of the menus' printouts, by the same print
// procedure the menus run, with the working storage set as its parameter
// screen sets it, so the bytes are the same.
#include <CLI/CLI.hpp>
#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "base/day_number.h"
#include "commands/command.h"
#include "commands/dates.h"
#include "commands/failure.h"
#include "commands/field_text.h"
#include "commands/output.h"
#include "commands/period_journals.h"
#include "commands/print_run.h"
#include "commands/folder_snapshot.h"
#include "context/context.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "reports/activity_statement.h"
#include "reports/items_as_of.h"
#include "reports/reports.h"

namespace tolva {
namespace {

enum Needs : unsigned {
  kNone = 0,
  kDate = 1,           // --date into LAST_DATE (the daily report's one day)
  kLastDate = 2,       // --last-date into LAST_DATE (the statements' cut-off)
  kStatementDate = 4,  // --statement-date into STATEMENT_DATE
  kFormat = 8,         // --format into FORMAT_NUMBER and the CON buffer
  kFrom = 16,          // --from, --to: a period's days (the activity statements',
  kTo = 32,            // the period journals')
  kAll = 64,           // --all: the activity statements' every customer
};

struct Printout {
  const char* name;
  void (*print)(Context&);  // nullptr: a period journal (commands/period_journals.h)
  unsigned needs;
  unsigned allows = 0;  // options it takes when given
};

// The printouts by the names a person types, in the menus' order.
constexpr Printout kPrintouts[] = {
    {"daily", DALYRPTPR, kDate},
    {"detailed", DETPRDPRNT, kNone},
    {"summary", SUMPRDPRNT, kNone},
    {"payments", PMTLIST, kNone},
    {"accounts", LSTACCTS, kNone},
    {"labels", PRTLABELS, kNone},
    {"formats", CONAMLIST, kNone},
    {"small-statements", PRSMSTMTS, kLastDate | kStatementDate},
    {"letter-statements", LTRSIZSTMT, kLastDate | kStatementDate | kFormat},
    {"activity-statements", PrintActivityStatements, kNone, kFrom | kTo | kAll | kFormat},
    {"sales-journal", nullptr, kFrom | kTo},
    {"cash-receipts", nullptr, kFrom | kTo},
};

struct PrintOptions {
  std::string printout;
  int32_t date = 0;
  int32_t last_date = 0;
  int32_t as_of = 0;  // 0: the items as they are
  bool csv = false;
  std::string statement_date;
  std::string format;
  bool format_given = false;
  int32_t from = 0, to = 0;
  bool all = false;
  std::string output;
  const Printout* chosen = nullptr;
};

struct NeedOption {
  Needs need;
  const char* option;
};
constexpr NeedOption kNeedOptions[] = {
    {kDate, "--date"},
    {kLastDate, "--last-date"},
    {kStatementDate, "--statement-date"},
    {kFormat, "--format"},
    {kFrom, "--from"},
    {kTo, "--to"},
    {kAll, "--all"},
};

// A text for a working-storage string, as its field takes one typed: the
// characters a person can type there, at most `width` of them. The
// code-page bytes.
std::string CheckText(const char* option, const std::string& text, size_t width) {
  std::string bytes, bad;
  if (!TypedText(text, &bytes, &bad)) {
    // A control byte or a byte that is not UTF-8 is shown by its value.
    if (bad.size() == 1 && (static_cast<unsigned char>(bad[0]) < 32 || bad[0] == 127 ||
                            static_cast<unsigned char>(bad[0]) >= 128)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(bad[0]));
      bad = hex;
    }
    throw CLI::ValidationError(option, "the character \"" + bad +
                                           "\" cannot be printed (letters, digits, "
                                           "punctuation and the code page's characters can)");
  }
  if (bytes.size() > width)
    throw CLI::ValidationError(option, "at most " + std::to_string(width) + " characters");
  return bytes;
}

void CheckOptions(CLI::App& command, PrintOptions& o) {
  for (const Printout& p : kPrintouts)
    if (o.printout == p.name) o.chosen = &p;
  for (const NeedOption& n : kNeedOptions) {
    const bool given = command.count(n.option) > 0;
    const bool needed = (o.chosen->needs & n.need) != 0;
    if (needed && !given) throw CLI::ValidationError(o.printout + " needs " + n.option);
    if (!needed && !(o.chosen->allows & n.need) && given)
      throw CLI::ValidationError(std::string(n.option) + " does not apply to " + o.printout);
  }
  if (o.chosen->needs & kStatementDate) {
    o.statement_date = CheckText("--statement-date", o.statement_date, Str<15>{}.size());
    if (o.statement_date.find_first_not_of(' ') == std::string::npos)
      throw CLI::ValidationError("--statement-date", "must not be blank");
  }
  o.format_given = command.count("--format") > 0;
  if (o.format_given) CheckText("--format", o.format, Str<2>{}.size());
  if (o.from != 0 && o.to != 0 && o.from > o.to)
    throw CLI::ValidationError("--from", "the period's first day comes after its last (--to)");
  if (o.from != 0 && o.to == 0 && o.from > CommandClock().Today())
    throw CLI::ValidationError("--from",
                               "the period's first day comes after its last (today, without --to)");
  if (command.count("--as-of") > 0 && o.printout != "summary")
    throw CLI::ValidationError("--as-of does not apply to " + o.printout);
  if (o.csv && o.chosen->print != nullptr)
    throw CLI::ValidationError("--csv does not apply to " + o.printout);
  if (o.csv && o.output.starts_with("pdf:"))
    throw CLI::ValidationError("--csv", "writes CSV, not a PDF");
}

// The activity statements' request: the period, by default the month up to
// today; the letterhead's format, when none is named, the first on file
// (blank when there is none).
void SetActivityRequest(Context& ctx, int32_t from, int32_t to, bool all, bool format_given) {
  const int32_t today = ctx.platform.clock->Today();
  ActivityStatementRequest& r = ctx.locals.Get<ActivityStatementRequest>();
  r.to = to != 0 ? to : today;
  r.to_the_end = to == 0 || to >= today;
  const CivilDate last = CivilFromDay(r.to);
  r.from = from != 0 ? from : DayNumber(last.year, last.month, 1);
  r.all = all;
  if (!format_given) {
    ctx.CON = ConRecord{};
    ctx.files.CON().SetOrder(KeyId::CON_CONAM);
    ctx.files.CON().Next();
    if (ctx.files.ErrorCode() != 0) ctx.CON = ConRecord{};
  }
}

// The working storage as the printout's parameter screen leaves it when it
// calls the print procedure. False (said on stderr) when a format named is
// not in the file.
bool SetParameters(Context& ctx, const PrintOptions& o) {
  const unsigned needs = o.chosen->needs;
  if (needs & kDate) ctx.LAST_DATE = o.date;
  if (needs & kLastDate) ctx.LAST_DATE = o.last_date;
  if (needs & kStatementDate) ctx.STATEMENT_DATE = o.statement_date;
  if (o.chosen->allows & kFrom) SetActivityRequest(ctx, o.from, o.to, o.all, o.format_given);
  if (o.format_given) {
    // The screen has the format chosen in its table, which leaves the
    // record in the buffer; here it is read by its number.
    // The number field is upper case; a number of one digit is also
    // looked for with the leading zero it is often given ("1" and "01"),
    // and the other way round.
    std::string number = o.format;
    for (char& c : number) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::vector<std::string> tried = {number};
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (number.size() == 1 && digit(number[0])) tried.push_back("0" + number);
    if (number.size() == 2 && number[0] == '0' && digit(number[1])) tried.push_back(number.substr(1));
    bool found = false;
    for (const std::string& n : tried) {
      ctx.CON.CONO = n;
      ctx.files.CON().GetByKey(KeyId::CON_CONAM);
      if ((found = ctx.files.ErrorCode() == 0)) break;
    }
    if (!found) {
      Complain() << "there is no company format \"" << tried[0] << "\"";
      if (tried.size() > 1) std::cerr << " nor \"" << tried[1] << "\"";
      std::cerr << "\n";
      return false;
    }
    ctx.FORMAT_NUMBER = ctx.CON.CONO;
  }
  ctx.REQUEST_MODE = kRequestChange;
  return true;
}

int RunPrint(const PrintOptions& o) {
  if (o.chosen->print == nullptr) return RunPeriodJournal(o.printout, o.from, o.to, o.csv, o.output);
  // As of a date the runs since are taken back in the files for a while:
  // in a copy of them, so that the printout is a read like any other.
  std::unique_ptr<FolderSnapshot> copy;
  if (o.as_of != 0 && !(copy = FolderSnapshot::Take())) return kExitFailed;
  const std::string dir = copy ? copy->dir() : ".";
  return RunPrintout(o.output, "print " + o.printout, [&o](Context& ctx) {
    if (!SetParameters(ctx, o)) return false;
    if (o.as_of != 0)
      WithItemsAsOf(ctx, o.as_of, LaterItems::kDrop, [&] { o.chosen->print(ctx); });
    else
      o.chosen->print(ctx);
    // A statement the journal could not vouch for says so on its page;
    // the command says it too, and fails.
    if (o.chosen->allows & kFrom) {
      const auto& doubts = ctx.locals.Get<ActivityStatementRequest>().doubts;
      for (const std::string& doubt : doubts)
        Complain() << "print activity-statements: " << PlainText(doubt) << "\n";
      return doubts.empty();
    }
    return true;
  }, dir);
}

}  // namespace

CommandRun DeclarePrint(CLI::App& command) {
  auto o = std::make_shared<PrintOptions>();
  std::vector<std::string> names;
  for (const Printout& p : kPrintouts) names.emplace_back(p.name);
  command.add_option("printout", o->printout, "which printout")
      ->required()
      ->check(CLI::IsMember(names));
  AddDateOption(command, "--date", &o->date, "the day of the daily report");
  AddDateOption(command, "--last-date", &o->last_date, "the statements' last date to print");
  AddDateOption(command, "--as-of", &o->as_of,
                "the summary: the items open at the end of DATE, by the posting history");
  command.add_option("--statement-date", o->statement_date,
                     "the statements' date text, as typed on their screen")
      ->type_name("TEXT");
  command.add_option("--format", o->format,
                     "the company format of the letter statements (the activity statements: "
                     "of their letterhead; without it the first on file)")
      ->type_name("NO");
  AddDateOption(command, "--from", &o->from,
                "the period's first day: of the activity statements (the first of --to's "
                "month without it) and of the period journals");
  AddDateOption(command, "--to", &o->to,
                "the period's last day: of the activity statements (today without it) and "
                "of the period journals");
  command.add_flag("--all", o->all, "activity statements for every customer, not only those "
                                    "with a balance or activity in the period");
  command.add_flag("--csv", o->csv,
                   "the period journals as CSV, to standard output or -o FILE");
  AddPrintoutOptions(command, &o->output,
                     "write the printout to FILE (- for standard output) instead of the printer",
                     "print the printout as pages of paper in the PDF file FILE (a FOLDER/ "
                     "ending in / takes a file per run and, for statements, one per customer)");
  command.parse_complete_callback([&command, o] { CheckOptions(command, *o); });
  command.footer(
      "Printouts: daily (--date), detailed, summary (--as-of), payments, accounts, labels, formats,\n"
      "small-statements (--statement-date, --last-date),\n"
      "letter-statements (--statement-date, --format, --last-date),\n"
      "activity-statements ([--from] [--to] [--format] [--all]),\n"
      "sales-journal and cash-receipts (--from, --to; --csv).\n"
      "Dates as YYYY-MM-DD or m/d/yy. Without -o or --pdf the printout goes where\n"
      "the console prints ($TOLVA_PRINTER, else PRINTER.TXT in the data folder).");
  return [o] { return RunPrint(*o); };
}

}  // namespace tolva
