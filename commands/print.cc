// tolva print PRINTOUT: one of the menus' printouts, by the same print
// procedure the menus run, with the working storage set as its parameter
// screen sets it, so the bytes are the same.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>

#include "accounts/accounts.h"
#include "commands/command.h"
#include "commands/dates.h"
#include "commands/output.h"
#include "commands/print_run.h"
#include "commands/writing_claim.h"
#include "context/context.h"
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
};

struct Printout {
  const char* name;
  void (*print)(Context&);
  unsigned needs;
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
};

struct PrintOptions {
  std::string printout;
  int32_t date = 0;
  int32_t last_date = 0;
  int32_t as_of = 0;  // 0: the items as they are
  std::string statement_date;
  std::string format;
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
};

// A text for a working-storage string: plain characters, at most `width`.
void CheckText(const char* option, const std::string& text, size_t width) {
  for (unsigned char c : text)
    if (c < 32 || c > 126)
      throw CLI::ValidationError(option, "only plain ASCII characters can be printed");
  if (text.size() > width)
    throw CLI::ValidationError(option, "at most " + std::to_string(width) + " characters");
}

void CheckOptions(CLI::App& command, PrintOptions& o) {
  for (const Printout& p : kPrintouts)
    if (o.printout == p.name) o.chosen = &p;
  for (const NeedOption& n : kNeedOptions) {
    const bool given = command.count(n.option) > 0;
    const bool needed = (o.chosen->needs & n.need) != 0;
    if (needed && !given) throw CLI::ValidationError(o.printout + " needs " + n.option);
    if (!needed && given)
      throw CLI::ValidationError(std::string(n.option) + " does not apply to " + o.printout);
  }
  if (o.chosen->needs & kStatementDate) {
    CheckText("--statement-date", o.statement_date, Str<15>{}.size());
    if (o.statement_date.find_first_not_of(' ') == std::string::npos)
      throw CLI::ValidationError("--statement-date", "must not be blank");
  }
  if (o.chosen->needs & kFormat) CheckText("--format", o.format, Str<2>{}.size());
  if (command.count("--as-of") > 0 && o.printout != "summary")
    throw CLI::ValidationError("--as-of does not apply to " + o.printout);
}

// The working storage as the printout's parameter screen leaves it when it
// calls the print procedure. False (said on stderr) when a format named is
// not in the file.
bool SetParameters(Context& ctx, const PrintOptions& o) {
  const unsigned needs = o.chosen->needs;
  if (needs & kDate) ctx.LAST_DATE = o.date;
  if (needs & kLastDate) ctx.LAST_DATE = o.last_date;
  if (needs & kStatementDate) ctx.STATEMENT_DATE = o.statement_date;
  if (needs & kFormat) {
    // The screen has the format chosen in its table, which leaves the
    // record in the buffer; here it is read by its number.
    ctx.CON.CONO = o.format;
    ctx.files.CON().GetByKey(KeyId::CON_CONAM);
    if (ctx.files.ErrorCode() != 0) {
      std::cerr << "tolva: there is no company format \"" << o.format << "\"\n";
      return false;
    }
    ctx.FORMAT_NUMBER = ctx.CON.CONO;
  }
  ctx.REQUEST_MODE = kRequestChange;
  return true;
}

int RunPrint(const PrintOptions& o) {
  // As of a date the runs since are taken back in the files for a while
  // (never committed), which no console may meet.
  if (o.as_of != 0)
    if (int refused = ClaimFolderForWriting("printing as of a date")) return refused;
  return RunPrintout(o.output, "print " + o.printout, [&o](Context& ctx) {
    if (!SetParameters(ctx, o)) return false;
    if (o.as_of != 0)
      WithItemsAsOf(ctx, o.as_of, LaterItems::kDrop, [&] { o.chosen->print(ctx); });
    else
      o.chosen->print(ctx);
    return true;
  });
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
  command.add_option("--format", o->format, "the company format of the letter statements")
      ->type_name("NO");
  CLI::Option* output = AddOutputOption(
      command, &o->output,
      "write the printout to FILE (- for standard output) instead of the printer");
  AddPdfOption(command, &o->output,
               "print the printout as pages of paper in the PDF file FILE (a FOLDER/ "
               "ending in / takes a file per run and, for statements, one per customer)")
      ->excludes(output);
  command.parse_complete_callback([&command, o] { CheckOptions(command, *o); });
  command.footer(
      "Printouts: daily (--date), detailed, summary (--as-of), payments, accounts, labels, formats,\n"
      "small-statements (--statement-date, --last-date),\n"
      "letter-statements (--statement-date, --format, --last-date).\n"
      "Dates as YYYY-MM-DD or m/d/yy. Without -o or --pdf the printout goes where\n"
      "the console prints ($TOLVA_PRINTER, else PRINTER.TXT in the data folder).");
  return [o] { return RunPrint(*o); };
}

}  // namespace tolva
