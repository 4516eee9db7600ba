/*
 * Reads one of two journals for a period and sends it out as CSV or as a printout.
 * RunPeriodJournal picks the journal and the route; the CSV functions flatten it into rows, and
 * Said reports on stderr what could not be read. The exit status joins two results: whether the
 * output was made and whether the reading was whole.
 */
#include "commands/period_journals.h"

#include <iostream>
#include <memory>
#include <vector>

#include "base/money.h"
#include "commands/command.h"
#include "commands/field_text.h"
#include "commands/journal_text.h"
#include "commands/output.h"
#include "commands/print_run.h"
#include "context/context.h"
#include "reports/period_journals.h"
#include "reports/period_journals_report.h"

namespace tolva {
namespace {

using Row = std::vector<std::string>;

std::string Money(int64_t cents) { return Cents(cents).text(); }
std::string Money(double amount) { return Cents::Round(amount).text(); }
std::string Text(std::string_view bytes) { return PlainText(bytes); }
// Keeps what follows a ten-character date and one separator. WhenText must give at least 11
// characters, as substr throws when it starts past the end.
std::string Time(int32_t date, int32_t time) { return WhenText(date, time).substr(11); }

// CHANGED SINCE, CHANGES, CHANGED ON.
Row Later(const LaterChanges& later) {
  if (later.count == 0) return {"", "0", ""};
  return {later.last, std::to_string(later.count), IsoDate(later.last_date)};
}

void Append(Row& row, const Row& more) { row.insert(row.end(), more.begin(), more.end()); }

void SalesCsv(const SalesJournal& sales, TextOutput& out) {
  out.Write(CsvRecord(Row{"ENTERED", "TIME", "SOURCE", "RECORD", "CUSNO", "ACCT", "DATE", "REF",
                          "DESC", "AMOUNT", "CHANGED SINCE", "CHANGES", "CHANGED ON",
                          "AMOUNT NOW"}));
  for (const EnteredCharge& c : sales.charges) {
    Row row{IsoDate(c.date),         Time(c.date, c.time), c.source,
            std::to_string(c.recno), Text(c.item.CUSNO.view()), Text(c.item.ACCT.view()),
            IsoDate(c.item.DATE),    Text(c.item.REF.view()),   Text(c.item.DESC.view()),
            Money(c.amount)};
    Append(row, Later(c.later));
    // AMOUNT stays as entered and AMOUNT NOW follows later changes: 0.07 edited to 0.70 shows
    // both. A deleted charge gets a blank, so it adds nothing to the column.
    row.push_back(c.later.last == std::string_view("DELETED") ? "" : Money(c.now));
    out.Write(CsvRecord(row));
  }
}

void CashCsv(const CashReceipts& cash, TextOutput& out) {
  out.Write(CsvRecord(Row{"DATE", "TIME", "WHAT", "SOURCE", "RUN", "RECORD", "CUSNO", "PMTACCT",
                          "PMT DATE", "DESC", "AMOUNT", "PAID", "ITEM DATE", "ITEM REF",
                          "ITEM DESC", "ITEM AMOUNT", "APPLIED", "LEFT", "CHANGED SINCE",
                          "CHANGES", "CHANGED ON"}));
  for (const CashReceipt& r : cash.receipts) {
    const Row payment{IsoDate(r.date),
                      Time(r.date, r.time),
                      ReceiptKindName(r.kind),
                      r.source,
                      r.run > 0 ? std::to_string(r.run) : "",
                      std::to_string(r.recno),
                      Text(r.pay.CUSNO.view()),
                      Text(r.pay.PMTACCT.view()),
                      IsoDate(r.pay.DATE),
                      Text(r.pay.DESC.view())};
    Row row = payment;
    row.push_back(Money(r.amount));
    // Seven blanks fill PAID to LEFT, which belong to steps. The row is then 10 payment columns, 1
    // amount, 7 blanks and 3 of later changes, matching the 21 headings.
    Append(row, Row(7, ""));
    Append(row, Later(r.later));
    out.Write(CsvRecord(row));
    // A step: the payment's columns again, its amount left to the row above.
    for (const HistoryStepRecord& a : r.steps) {
      const bool credit = a.ACTION == "CREDIT";
      // A CREDIT step describes the credit record instead of a billed item, and its LEFT below is
      // that record's amount, the same value as ITEM AMOUNT.
      const RecRecord& item = credit ? a.CREDIT : a.ITEM;
      row = payment;
      // AMOUNT is blank so that a sum of the column counts each payment once. A payment of 143.32
      // applied as 21.71, 0.70, 65.44 and 55.47 has one AMOUNT and four APPLIED values, each
      // column adding up to 143.32.
      Append(row, Row{"", Text(a.ACTION.view()), IsoDate(item.DATE), Text(item.REF.view()),
                      Text(item.DESC.view()), Money(item.AMOUNT), Money(a.APPLIED),
                      credit ? Money(a.CREDIT.AMOUNT) : Money(a.LEFT), "", "", ""});
      out.Write(CsvRecord(row));
    }
  }
}

// Says on stderr what the reading cannot vouch for; the exit status.
int Said(const std::string& printout, const PeriodReading& reading) {
  // Notes go to stderr, which keeps CSV on standard output readable by a program.
  for (const std::string& note : PeriodNotes(reading))
    std::cerr << "tolva: " << printout << ": " << note << "\n";
  if (!reading.error.empty())
    std::cerr << "tolva: " << printout << ": the journal: " << reading.error << "\n";
  return reading.whole() ? kExitOk : kExitFailed;
}

}  // namespace

bool IsPeriodJournal(std::string_view printout) {
  return printout == "sales-journal" || printout == "cash-receipts";
}

int RunPeriodJournal(const std::string& printout, int32_t from, int32_t to, bool csv,
                     const std::string& output) {
  // Any other name is taken as cash-receipts, so the caller has to check IsPeriodJournal first.
  const bool sales = printout == "sales-journal";
  // Set from inside the callback, because the functions that run it return only their own status.
  // It stays kExitOk if the callback is never reached.
  int said = kExitOk;
  // Reads the journal chosen for the period and writes it as CSV to `out`,
  // or as the printout without one; what it could not read is said.
  auto write = [&](Context& ctx, TextOutput* out) {
    if (sales) {
      const SalesJournal journal = ReadSalesJournal(ctx, from, to);
      out ? SalesCsv(journal, *out) : PrintSalesJournal(ctx, journal);
      said = Said(printout, journal.reading);
    } else {
      const CashReceipts cash = ReadCashReceipts(ctx, from, to);
      out ? CashCsv(cash, *out) : PrintCashReceipts(ctx, cash);
      said = Said(printout, cash.reading);
    }
  };
  const int ran =
      csv ? WriteFromFolder(output, [&](Context& ctx, TextOutput& out) { write(ctx, &out); })
          : RunPrintout(output, "print " + printout, [&](Context& ctx) {
              write(ctx, nullptr);
              return true;
            });
  // A failure to produce the output comes first; otherwise an incomplete reading still fails the
  // command, though its output was written.
  return ran != kExitOk ? ran : said;
}

}  // namespace tolva
