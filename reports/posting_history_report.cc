// The posting history printout, a line per payment posted (run, date,
// customer, account, description, amount) and under it a line per step:
// the item it paid off or reduced, or the credit it left, with the amount
// applied and what the item was left at.
#include "base/money.h"
#include "context/context.h"
#include "reports/posting_history.h"
#include "reports/printouts.h"
#include "reports/report.h"

namespace tolva {
namespace {

using enum FieldKind;

// Holds what the fields below print. The listing fills it before each Print; step is a whole copy
// of the history's step, since the payment line and the step line both read from it.
struct HistoryLocals {
  HistoryStepRecord step;
  double payment = 0;
  double item = 0;     // the item's amount before, or the credit's
  double applied = 0;
  double left = 0;     // what the item was left at; the credit's amount
};

HistoryLocals& L(Context& c) { return c.locals.Get<HistoryLocals>(); }

constexpr Picture kPicHistoryAmount = Picture::Number("zzzzz9.99S");

inline constexpr ReportField kHeaderFields[] = {
    {.kind = kFixed, .line = 2, .col = 32, .text = "POSTING HISTORY"},
    {.kind = kFixed, .line = 2, .col = 71, .text = "PAGE"},
    {.kind = kPicture, .line = 2, .col = 76, .pic = Picture::Number("zz9"),
     .var = [](Context& c) { return Var(c.REPORT_PAGE); }},
    {.kind = kFixed, .line = 4, .col = 2,
     .text = "RUN  DATE     NO.   ACCOUNT                   PAYMENT            AMOUNT"},
    {.kind = kFixed, .line = 5, .col = 10,
     .text = "ACTION  DATE     REF      ITEM          AMOUNT    APPLIED       LEFT"},
    {.kind = kFixed, .line = 6, .col = 2, .text = kRule<79>.view()},
};
inline constexpr Section kHeader{.text = "\n\r{80}\n\n\r{80}\n\r{80}\n\r{80}\n\r\r",
                                 .fields = kHeaderFields};

inline constexpr ReportField kPaymentFields[] = {
    {.kind = kPicture, .line = 2, .col = 2, .pic = Picture::Number("zzz9"),
     .var = [](Context& c) { return Var(L(c).step.RUN); }},
    {.kind = kPicture, .line = 2, .col = 7, .pic = kPicDate,
     .var = [](Context& c) { return Var(L(c).step.PAY.DATE); }},
    {.kind = kText, .line = 2, .col = 16, .width = 5,
     .var = [](Context& c) { return Var(L(c).step.PAY.CUSNO); }},
    {.kind = kText, .line = 2, .col = 22, .width = 25,
     .var = [](Context& c) { return Var(L(c).step.PAY.PMTACCT); }},
    {.kind = kText, .line = 2, .col = 48, .width = 14,
     .var = [](Context& c) { return Var(L(c).step.PAY.DESC); }},
    {.kind = kPicture, .line = 2, .col = 66, .pic = kPicHistoryAmount,
     .var = [](Context& c) { return Var(L(c).payment); }},
};
inline constexpr Section kPayment{.text = "\n\r{80}\n\r\r", .fields = kPaymentFields};

inline constexpr ReportField kStepFields[] = {
    {.kind = kText, .col = 10, .width = 7,
     .var = [](Context& c) { return Var(L(c).step.ACTION); }},
    {.kind = kPicture, .col = 18, .pic = kPicDate,
     .var = [](Context& c) { return Var(L(c).step.ITEM.DATE); }},
    {.kind = kText, .col = 27, .width = 8, .var = [](Context& c) { return Var(L(c).step.ITEM.REF); }},
    {.kind = kText, .col = 36, .width = 10,
     .var = [](Context& c) { return Var(L(c).step.ITEM.DESC); }},
    {.kind = kPicture, .col = 47, .pic = kPicHistoryAmount,
     .var = [](Context& c) { return Var(L(c).item); }},
    {.kind = kPicture, .col = 58, .pic = kPicHistoryAmount,
     .var = [](Context& c) { return Var(L(c).applied); }},
    {.kind = kPicture, .col = 69, .pic = kPicHistoryAmount,
     .var = [](Context& c) { return Var(L(c).left); }},
};
inline constexpr Section kStep{.text = "{80}\n\r\r", .fields = kStepFields};

inline constexpr const Section* kBody[] = {&kPayment, &kStep};
inline constexpr ReportDef kHistoryReport{
    // A six-line heading: 6 + 58 + 2 make the 66-line page.
    .page_length = 58, .header = &kHeader, .footer = &kListingFooter, .body = kBody};

}  // namespace

// Prints the selected steps as PostedSteps hands them over, with a payment line ahead of each
// payment's first step. It relies on a payment's steps coming one after another; were they mixed,
// the payment line would be repeated.
void PrintPostingHistory(Context& ctx, const HistoryRequest& request) {
  HistoryLocals& l = L(ctx);
  l = HistoryLocals{};
  Report report(ctx, kHistoryReport);
  report.SendInitialReturn();
  report.Open();
  // Run and record number of the payment being listed; 0 means none yet.
  int32_t run = 0, payment = 0;
  PostedSteps(ctx, request, [&](const HistoryStepRecord& a) {
    // Set before the payment line prints, because that line takes its run, date, customer and text
    // from the step.
    l.step = a;
    // Both are compared, so that a record number coming up again in another run starts a new
    // payment: record 12 of run 3 and record 12 of run 4 are two.
    if (a.RUN != run || a.PAYRECNO != payment) {
      run = a.RUN;
      payment = a.PAYRECNO;
      l.payment = a.PAY.PMTAMT;
      report.Print(kPayment);
    }
    const bool credit = a.ACTION == "CREDIT";
    if (credit) l.step.ITEM = a.CREDIT;  // the credit in the item's columns
    // The records hold decimal amounts, APPLIED and LEFT cents: an item of 120.00 with APPLIED
    // 12000 and LEFT 0 prints 120.00, 120.00 and 0.00.
    l.item = credit ? a.CREDIT.AMOUNT : a.ITEM.AMOUNT;
    l.applied = Cents(a.APPLIED).amount();
    // For a credit the last column repeats its amount, as LEFT is only used for items.
    l.left = credit ? a.CREDIT.AMOUNT : Cents(a.LEFT).amount();
    report.Print(kStep);
  });
  report.Close();
}

// The array is static, so the returned span outlives the call.
std::span<const NamedReport> HistoryPrintouts() {
  static constexpr NamedReport kReports[] = {
      {.name = "PrintPostingHistory", .report = &kHistoryReport, .form_lines = 66},
  };
  return kReports;
}

}  // namespace tolva
