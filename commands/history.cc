// tolva history: what each posted payment paid, item by item, and the
// credit it left, from the posting history; as a printout (PrintPostingHistory,
// through the report service) or as CSV, a row per step.
#include <CLI/CLI.hpp>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "base/money.h"
#include "commands/command.h"
#include "commands/dates.h"
#include "commands/field_text.h"
#include "commands/output.h"
#include "commands/print_run.h"
#include "context/context.h"
#include "reports/posting_history.h"

namespace tolva {
namespace {

// The dates stay 0 when their options are not given, and RequestOf passes that on as it is.
struct HistoryOptions {
  std::string cusno;
  int32_t from = 0;
  int32_t to = 0;
  bool csv = false;
  std::string output;
};

HistoryRequest RequestOf(const HistoryOptions& o) {
  HistoryRequest request;
  request.cusno = o.cusno;
  request.from = o.from;
  request.to = o.to;
  return request;
}

int WriteCsv(const HistoryOptions& o) {
  return WriteFromFolder(o.output, [&o](Context& ctx, TextOutput& out) {
    // Written before any step is asked for, so a history with no matching payments still gives a
    // header. Its fifteen names must keep the order of the values in the row below.
    out.Write(CsvRecord(std::vector<std::string>{
        "RUN", "SEQ", "PAYMENT DATE", "CUSNO", "ACCOUNT", "PAYMENT", "PAYMENT AMOUNT", "ACTION",
        "ITEM DATE", "ITEM REF", "ITEM DESC", "ITEM AMOUNT", "APPLIED", "LEFT", "CREDIT"}));
    PostedSteps(ctx, RequestOf(o), [&](const HistoryStepRecord& a) {
      // A credit step describes the credit record in the item columns and leaves LEFT empty; other
      // steps describe the item paid and leave CREDIT empty. A check of 143.32 that pays 89.95 and
      // 33.33 ends with a credit row: item amount -20.04, applied 20.04, credit -20.04.
      const bool credit = a.ACTION == "CREDIT";
      const RecRecord& item = credit ? a.CREDIT : a.ITEM;
      // Amounts held in the records go through Cents::Round, while APPLIED and LEFT are already
      // counts of cents.
      out.Write(CsvRecord(std::vector<std::string>{
          std::to_string(a.RUN), std::to_string(a.SEQ), IsoDate(a.PAY.DATE),
          PlainText(a.PAY.CUSNO.view()), PlainText(a.PAY.PMTACCT.view()),
          PlainText(a.PAY.DESC.view()), Cents::Round(a.PAY.PMTAMT).text(),
          PlainText(a.ACTION.view()), IsoDate(item.DATE), PlainText(item.REF.view()),
          PlainText(item.DESC.view()), Cents::Round(item.AMOUNT).text(), Cents(a.APPLIED).text(),
          credit ? "" : Cents(a.LEFT).text(), credit ? Cents::Round(a.CREDIT.AMOUNT).text() : ""}));
    });
  });
}

}  // namespace

CommandRun DeclareHistory(CLI::App& command) {
  // The options are bound to these fields by reference and filled after this function returns, so
  // the callbacks' shared copies must keep the object alive.
  auto o = std::make_shared<HistoryOptions>();
  command.add_option("CUSNO", o->cusno, "only the payments of this customer number")
      ->check([](const std::string& s) {
        // An empty string accepts the value; "C00001", with six characters, gets the message
        // instead.
        return s.size() <= 5 ? std::string() : std::string("a customer number has at most 5 characters");
      });
  AddDateOption(command, "--from", &o->from, "payments dated DATE or later");
  AddDateOption(command, "--to", &o->to, "payments dated DATE or earlier");
  command.add_flag("--csv", o->csv, "write a row per step as CSV with a header row");
  AddPrintoutOptions(command, &o->output,
                     "write to FILE (- for standard output); without it the printout goes to "
                     "the printer and the CSV to standard output",
                     "print the printout as pages of paper in the PDF file FILE");
  // Checked once the whole command is parsed, since --csv and --pdf may come in either order.
  command.parse_complete_callback([&command, o] {
    if (o->csv && command.count("--pdf") > 0)
      throw CLI::ValidationError("--pdf", "a PDF is made of the printout, not of --csv");
  });
  return [o] {
    if (o->csv) return WriteCsv(*o);
    return RunPrintout(o->output, "history", [&o](Context& ctx) {
      PrintPostingHistory(ctx, RequestOf(*o));
      return true;
    });
  };
}

}  // namespace tolva
