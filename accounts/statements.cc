#include "accounts/statements.h"

#include <cstdio>
#include <string>

#include "base/day_number.h"
#include "context/context.h"
#include "reports/listing.h"
#include "reports/report.h"

namespace tolva {
namespace {

bool DatedByLastDate(Context& ctx) { return ctx.REC.DATE <= ctx.LAST_DATE; }

// The number is what ties the items to their account: the name copied onto
// them goes stale when the account is renamed, and can then be another
// account's name, whose address must never get these items. The name is
// tried only when no account has the number any more.
void FindCustomer(Context& ctx, const Str<5>& cusno) {
  RecordFile& cus = ctx.files.CUS();
  ctx.CUS.CUSNO = cusno.view();
  cus.GetByKey(KeyId::CUS_CUSNAMNDX);
  if (ctx.files.ErrorCode() == 0) return;
  ctx.CUS.NAME = ctx.REC.ACCT.view();
  cus.GetByKey(KeyId::CUS_NAMNDX);
  if (ctx.files.ErrorCode() == 0) return;
  cus.Clear();
}

// What a statement is filed as where each goes to a file of its own:
// "STMT-00123-2027-03-31", by customer number and last date.
std::string StatementName(const Str<5>& cusno, int32_t last_date) {
  std::string_view number = cusno.view();
  while (!number.empty() && number.back() == ' ') number.remove_suffix(1);
  const CivilDate d = CivilFromDay(last_date);
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
  return "STMT-" + std::string(number) + "-" + date;
}

}  // namespace

Var GroupCusno(Context& ctx) { return ctx.locals.Get<StatementLocals>().group_cusno; }

void PrintStatements(Context& ctx, const StatementForm& form) {
  auto& l = ctx.locals.Get<StatementLocals>();
  Report report(ctx, *form.report);
  const Section& header = *form.report->header;
  const Section& footer = *form.report->footer;
  RecordFile& rec = ctx.files.REC();

  l.end_of_data = 0;
  report.SendInitialReturn();
  rec.SetOrder(KeyId::REC_TRANACTNDX);
  l.end_of_data = ReadStep(ctx, rec, DatedByLastDate);
  report.Open();
  while (!l.end_of_data) {
    l.group_cusno = ctx.REC.CUSNO;
    report.Set(*form.total_field, 0);
    FindCustomer(ctx, l.group_cusno);
    report.BeginDocument(StatementName(l.group_cusno, ctx.LAST_DATE));
    report.Print(header);
    report.Print(*form.heading);
    while (!l.end_of_data) {
      l.saved_line = ctx.REPORT_LINE;
      report.Print(*form.line);
      if (l.saved_line > form.line_limit) {
        report.Print(footer);
        report.Print(header);
        report.Print(*form.heading);
      }
      report.Add(*form.total_field, ctx.REC.AMOUNT);
      l.end_of_data = ReadStep(ctx, rec, DatedByLastDate);
      if (ctx.REC.CUSNO != l.group_cusno) break;
    }
    report.Print(*form.total);
    if (!l.end_of_data) report.Print(footer);
  }
  report.Close();
}

}  // namespace tolva
