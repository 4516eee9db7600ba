// The sales journal and the cash receipts as printouts. Totals are summed
// in cents and printed once; a posted payment's steps follow it, a line
// each, as the posting history prints them.
#include "reports/period_journals_report.h"

#include "base/money.h"
#include "context/context.h"
#include "reports/printouts.h"
#include "reports/report.h"

namespace tolva {
namespace {

using enum FieldKind;

// Holds the values the field lambdas below read while a section prints. Both journals use it: the
// print functions fill the members first and then call report.Print, so a member not set again
// still shows the line before.
struct PeriodLocals {
  int32_t from = 0, to = 0;
  int32_t date = 0;
  Str<7> what;
  Str<4> run;             // blank for none
  Str<5> cusno;
  Str<8> ref;
  int32_t item_date = 0;
  Str<14> desc;
  double amount = 0;
  // Nineteen columns in the sales journal, but the receipt line shows 16: "DELETED", a blank and
  // an eight-character date fill them exactly.
  Str<19> later;
  HistoryStepRecord step;
  double item = 0, applied = 0, left = 0;
  Str<41> label;
  double total = 0, entered = 0, posted = 0, undone = 0;
  Str<78> note;
};

PeriodLocals& L(Context& c) { return c.locals.Get<PeriodLocals>(); }

constexpr Picture kPicAmount = Picture::Number("zzzzz9.99S");
// Two places wider than kPicAmount. A sales total starts at column 48 and an amount at 50, so both
// end at column 59 and their decimal points line up.
constexpr Picture kPicSum = Picture::Number("zzzzzzz9.99S");

// The first four lines of both headings: the title, the page, the period.
#define PERIOD_HEADING(title)                                                           \
  {.kind = kFixed, .line = 2, .col = 34, .text = title},                                \
      {.kind = kFixed, .line = 2, .col = 71, .text = "PAGE"},                           \
      {.kind = kPicture, .line = 2, .col = 76, .pic = Picture::Number("zz9"),           \
       .var = [](Context& c) { return Var(c.REPORT_PAGE); }},                           \
      {.kind = kFixed, .line = 4, .col = 2, .text = "FROM"},                            \
      {.kind = kPicture, .line = 4, .col = 7, .pic = kPicDate,                          \
       .var = [](Context& c) { return Var(L(c).from); }},                               \
      {.kind = kFixed, .line = 4, .col = 16, .text = "TO"},                             \
      {.kind = kPicture, .line = 4, .col = 19, .pic = kPicDate,                         \
       .var = [](Context& c) { return Var(L(c).to); }}

inline constexpr ReportField kSalesHeaderFields[] = {
    PERIOD_HEADING("SALES JOURNAL"),
    {.kind = kFixed, .line = 6, .col = 2,
     .text = "ENTERED  NO.   REF      DATE     DESCRIPTION       AMOUNT  CHANGED SINCE"},
    {.kind = kFixed, .line = 7, .col = 2, .text = kRule<78>.view()},
};
inline constexpr Section kSalesHeader{.text = "\n\r{80}\n\n\r{80}\n\n\r{80}\n\r{80}\n\r\r",
                                      .fields = kSalesHeaderFields};

inline constexpr ReportField kChargeFields[] = {
    {.kind = kPicture, .col = 2, .pic = kPicDate, .var = [](Context& c) { return Var(L(c).date); }},
    {.kind = kText, .col = 11, .width = 5, .var = [](Context& c) { return Var(L(c).cusno); }},
    {.kind = kText, .col = 17, .width = 8, .var = [](Context& c) { return Var(L(c).ref); }},
    {.kind = kPicture, .col = 26, .pic = kPicDate,
     .var = [](Context& c) { return Var(L(c).item_date); }},
    {.kind = kText, .col = 35, .width = 14, .var = [](Context& c) { return Var(L(c).desc); }},
    {.kind = kPicture, .col = 50, .pic = kPicAmount, .var = [](Context& c) { return Var(L(c).amount); }},
    {.kind = kText, .col = 61, .width = 19, .var = [](Context& c) { return Var(L(c).later); }},
};
inline constexpr Section kCharge{.text = "{80}\n\r\r", .fields = kChargeFields};

// A day's total, or the period's: what it is, and the sum under the amounts.
inline constexpr ReportField kSalesTotalFields[] = {
    {.kind = kText, .col = 2, .width = 41, .var = [](Context& c) { return Var(L(c).label); }},
    {.kind = kPicture, .col = 48, .pic = kPicSum, .var = [](Context& c) { return Var(L(c).total); }},
};
inline constexpr Section kSalesTotal{.text = "{80}\n\r\r", .fields = kSalesTotalFields};

inline constexpr Section kBlank{.text = "\n\r\r"};

inline constexpr ReportField kNoteFields[] = {
    {.kind = kText, .col = 2, .width = 78, .var = [](Context& c) { return Var(L(c).note); }},
};
inline constexpr Section kNote{.text = "{80}\n\r\r", .fields = kNoteFields};

inline constexpr const Section* kSalesBody[] = {&kCharge, &kSalesTotal, &kBlank, &kNote};
inline constexpr ReportDef kSalesReport{
    // A seven-line heading: 7 + 57 + 2 make the 66-line page.
    .page_length = 57, .header = &kSalesHeader, .footer = &kListingFooter, .body = kSalesBody};

inline constexpr ReportField kCashHeaderFields[] = {
    PERIOD_HEADING("CASH RECEIPTS"),
    {.kind = kFixed, .line = 5, .col = 2,
     .text = "DATE     WHAT    RUN  NO.   PMT DATE DESCRIPTION      AMOUNT  CHANGED SINCE"},
    {.kind = kFixed, .line = 6, .col = 10,
     .text = "PAID    DATE     REF      ITEM          AMOUNT    APPLIED       LEFT"},
    {.kind = kFixed, .line = 7, .col = 2, .text = kRule<78>.view()},
};
// Still seven lines, with rows on 2, 4, 5, 6 and 7, so the page length of 57 fits this report as
// well.
inline constexpr Section kCashHeader{.text = "\n\r{80}\n\n\r{80}\n\r{80}\n\r{80}\n\r{80}\n\r\r",
                                     .fields = kCashHeaderFields};

inline constexpr ReportField kReceiptFields[] = {
    {.kind = kPicture, .col = 2, .pic = kPicDate, .var = [](Context& c) { return Var(L(c).date); }},
    {.kind = kText, .col = 11, .width = 7, .var = [](Context& c) { return Var(L(c).what); }},
    {.kind = kText, .col = 19, .width = 4, .var = [](Context& c) { return Var(L(c).run); }},
    {.kind = kText, .col = 24, .width = 5, .var = [](Context& c) { return Var(L(c).cusno); }},
    {.kind = kPicture, .col = 30, .pic = kPicDate,
     .var = [](Context& c) { return Var(L(c).item_date); }},
    {.kind = kText, .col = 39, .width = 14, .var = [](Context& c) { return Var(L(c).desc); }},
    {.kind = kPicture, .col = 53, .pic = kPicAmount, .var = [](Context& c) { return Var(L(c).amount); }},
    {.kind = kText, .col = 64, .width = 16, .var = [](Context& c) { return Var(L(c).later); }},
};
inline constexpr Section kReceipt{.text = "{80}\n\r\r", .fields = kReceiptFields};

// ITEM is read here for credits too, because PrintCashReceipts copies the credit into it first.
// The three amounts are ten columns wide, at 47, 58 and 69, which leaves one blank column between
// them.
inline constexpr ReportField kStepFields[] = {
    {.kind = kText, .col = 10, .width = 7,
     .var = [](Context& c) { return Var(L(c).step.ACTION); }},
    {.kind = kPicture, .col = 18, .pic = kPicDate,
     .var = [](Context& c) { return Var(L(c).step.ITEM.DATE); }},
    {.kind = kText, .col = 27, .width = 8, .var = [](Context& c) { return Var(L(c).step.ITEM.REF); }},
    {.kind = kText, .col = 36, .width = 10,
     .var = [](Context& c) { return Var(L(c).step.ITEM.DESC); }},
    {.kind = kPicture, .col = 47, .pic = kPicAmount, .var = [](Context& c) { return Var(L(c).item); }},
    {.kind = kPicture, .col = 58, .pic = kPicAmount,
     .var = [](Context& c) { return Var(L(c).applied); }},
    {.kind = kPicture, .col = 69, .pic = kPicAmount, .var = [](Context& c) { return Var(L(c).left); }},
};
inline constexpr Section kStep{.text = "{80}\n\r\r", .fields = kStepFields};

// Only the first 14 columns of the label are shown; the longest, "DAY " and a date, takes 12.
inline constexpr ReportField kCashTotalFields[] = {
    {.kind = kText, .col = 2, .width = 14, .var = [](Context& c) { return Var(L(c).label); }},
    {.kind = kFixed, .col = 17, .text = "ENTERED"},
    {.kind = kPicture, .col = 24, .pic = kPicSum, .var = [](Context& c) { return Var(L(c).entered); }},
    {.kind = kFixed, .col = 38, .text = "POSTED"},
    {.kind = kPicture, .col = 44, .pic = kPicSum, .var = [](Context& c) { return Var(L(c).posted); }},
    {.kind = kFixed, .col = 58, .text = "UNDONE"},
    {.kind = kPicture, .col = 64, .pic = kPicSum, .var = [](Context& c) { return Var(L(c).undone); }},
};
inline constexpr Section kCashTotal{.text = "{80}\n\r\r", .fields = kCashTotalFields};

inline constexpr const Section* kCashBody[] = {&kReceipt, &kStep, &kCashTotal, &kBlank, &kNote};
inline constexpr ReportDef kCashReport{
    .page_length = 57, .header = &kCashHeader, .footer = &kListingFooter, .body = kCashBody};

#undef PERIOD_HEADING

double Amount(int64_t cents) { return Cents(cents).amount(); }

std::string Items(int64_t n) { return std::to_string(n) + (n == 1 ? " ITEM" : " ITEMS"); }

// Starts the printout of the period.
void Begin(Report& report, PeriodLocals& l, int32_t from, int32_t to) {
  // The locals live in the context, so an earlier printout's values are wiped before the period
  // goes in. The period is set ahead of Open because the heading's fields read it.
  l = PeriodLocals{};
  l.from = from;
  l.to = to;
  report.SendInitialReturn();
  report.Open();
}

void Notes(Report& report, PeriodLocals& l, const PeriodReading& reading) {
  for (const std::string& note : PeriodNotes(reading)) {
    l.note = note;
    report.Print(kNote);
  }
}

}  // namespace

std::string LaterText(const LaterChanges& later) {
  // The parentheses join the blank to the date first; without them two char pointers would be
  // added, which does not compile. The count decides, so last is not read when it is 0.
  return later.count == 0 ? "" : later.last + (" " + FormatDate(later.last_date));
}

// Goes through the charges once, printing a line each and closing a day when the next charge has
// another date. The charges must therefore be in day order, or a day would get several totals. An
// empty period still prints its three closing totals, each with 0 ITEMS.
void PrintSalesJournal(Context& ctx, const SalesJournal& sales) {
  Report report(ctx, kSalesReport);
  PeriodLocals& l = L(ctx);
  Begin(report, l, sales.from, sales.to);
  int64_t day_sum = 0, day_count = 0;
  int64_t sum[2] = {0, 0}, count[2] = {0, 0};  // [0] charges, [1] credits
  auto total = [&](const std::string& label, int64_t cents) {
    l.label = label;
    l.total = Amount(cents);
    report.Print(kSalesTotal);
  };
  for (size_t i = 0; i < sales.charges.size(); ++i) {
    const EnteredCharge& c = sales.charges[i];
    l.date = c.date;
    l.cusno = c.item.CUSNO;
    l.ref = c.item.REF;
    l.item_date = c.item.DATE;
    l.desc = c.item.DESC;
    // The amount as entered, also in every sum below; a later edit shows only in the last column,
    // and c.now is not printed.
    l.amount = Amount(c.amount);
    l.later = LaterText(c.later);
    report.Print(kCharge);
    day_sum += c.amount;
    ++day_count;
    // The comparison is the index: -2500 cents goes to [1], and 0 or more to [0], so a zero amount
    // counts as a charge.
    sum[c.amount < 0] += c.amount;
    ++count[c.amount < 0];
    // The end test comes first, so charges[i + 1] is not read past the last charge.
    if (i + 1 == sales.charges.size() || sales.charges[i + 1].date != c.date) {
      total("TOTAL OF " + FormatDate(c.date) + ": " + Items(day_count), day_sum);
      report.Print(kBlank);
      day_sum = day_count = 0;
    }
  }
  total("CHARGES: " + Items(count[0]), sum[0]);
  total("CREDITS: " + Items(count[1]), sum[1]);
  // Credits are negative, so adding nets them: charges of 10000 cents and credits of -2500 print
  // as 75.00.
  total("PERIOD TOTAL: " + Items(count[0] + count[1]), sum[0] + sum[1]);
  Notes(report, l, sales.reading);
  report.Close();
}

// Prints each receipt with its steps under it and sums the three kinds apart. They are not netted:
// a payment entered and posted in the same period is two receipts and counts once in ENTERED and
// once in POSTED. Like the sales journal, it needs the receipts in day order.
void PrintCashReceipts(Context& ctx, const CashReceipts& cash) {
  Report report(ctx, kCashReport);
  PeriodLocals& l = L(ctx);
  Begin(report, l, cash.from, cash.to);
  int64_t day[3] = {0, 0, 0}, period[3] = {0, 0, 0};  // by ReceiptKind
  // Takes either the day's or the period's three sums. The indexes follow the order of
  // ReceiptKind, so reordering the enum would put amounts under the wrong caption.
  auto total = [&](const std::string& label, const int64_t* sums) {
    l.label = label;
    l.entered = Amount(sums[0]);
    l.posted = Amount(sums[1]);
    l.undone = Amount(sums[2]);
    report.Print(kCashTotal);
  };
  for (size_t i = 0; i < cash.receipts.size(); ++i) {
    const CashReceipt& r = cash.receipts[i];
    l.date = r.date;
    l.what = ReceiptKindName(r.kind);
    // An entered payment has no run, so 0 prints as blanks.
    l.run = r.run > 0 ? Str<4>(std::to_string(r.run)) : Str<4>();
    l.cusno = r.pay.CUSNO;
    l.item_date = r.pay.DATE;
    l.desc = r.pay.DESC;
    l.amount = Amount(r.amount);
    l.later = LaterText(r.later);
    report.Print(kReceipt);
    for (const HistoryStepRecord& a : r.steps) {
      l.step = a;
      const bool credit = a.ACTION == "CREDIT";
      if (credit) l.step.ITEM = a.CREDIT;  // the credit in the item's columns
      // The records already hold decimal amounts, while APPLIED and LEFT are cents: an item of
      // 80.00 with APPLIED 5000 and LEFT 3000 prints 80.00, 50.00 and 30.00.
      l.item = credit ? a.CREDIT.AMOUNT : a.ITEM.AMOUNT;
      l.applied = Amount(a.APPLIED);
      l.left = credit ? a.CREDIT.AMOUNT : Amount(a.LEFT);
      report.Print(kStep);
    }
    const int k = static_cast<int>(r.kind);
    day[k] += r.amount;
    period[k] += r.amount;
    if (i + 1 == cash.receipts.size() || cash.receipts[i + 1].date != r.date) {
      total("DAY " + FormatDate(r.date), day);
      report.Print(kBlank);
      day[0] = day[1] = day[2] = 0;
    }
  }
  total("PERIOD", period);
  Notes(report, l, cash.reading);
  report.Close();
}

// Lists the two reports by name with their form length. The array is static, so the span stays
// valid after the return.
std::span<const NamedReport> PeriodJournalPrintouts() {
  static constexpr NamedReport kReports[] = {
      {.name = "PrintSalesJournal", .report = &kSalesReport, .form_lines = 66},
      {.name = "PrintCashReceipts", .report = &kCashReport, .form_lines = 66},
  };
  return kReports;
}

}  // namespace tolva
