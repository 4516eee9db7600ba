// The aging printout: the receivables by age, a line per customer with a balance, the
// column totals, and a note of the items dated after the as-of date.
//
// A line's figures stand in columns of ten, which hold up to 999,999.99
// either way. A customer's sums and the totals can reach far more: up to
// 2,147,483,647 items (the most record numbers a file has) of 9,999,999.99
// each, 21,474,836,448,525,163.53, which no five columns fit across the
// page. A line with a figure its columns cannot hold is printed in the
// wide form instead: the customer (or the totals' title) and then each
// figure on a line of its own beside its heading, in a field of 21 that
// holds any sum the files can reach, worked out from the cents exactly.
#include <cstdio>
#include <string>

#include "base/money.h"
#include "context/context.h"
#include "reports/aging.h"
#include "reports/printouts.h"
#include "reports/report.h"

namespace tolva {
namespace {

using enum FieldKind;

// What the sections show, written before each is printed.
struct AgingLocals {
  int32_t as_of = 0;
  Str<5> cusno;
  Str<25> name;
  std::array<double, kAgingColumns> amounts = {};
  std::array<Str<10>, kAgingColumns> headings;  // for the wide form
  std::array<Str<21>, kAgingColumns> wide;      // the figures as text, right-aligned
};

// The getters in the field tables receive nothing but the Context, so the values to print travel
// through its locals.
AgingLocals& L(Context& c) { return c.locals.Get<AgingLocals>(); }

// Ten columns wide, with room for six digits before the point and a sign after the cents.
constexpr Picture kPicAgingAmount = Picture::Number("zzzzz9.99S");
constexpr int kAmountWidth = kPicAgingAmount.width;
constexpr int kFirstAmountCol = 27;

// One blank separates the columns: they start at 27, 38, 49, 60 and 71, and the last ends at
// column 80, the full width of the line.
constexpr int AmountCol(int i) { return kFirstAmountCol + i * (kAmountWidth + 1); }

template <int I>
Var Amount(Context& c) {
  return L(c).amounts[I];
}

// Blanks of an amount's width: the headings are assigned, right-aligned.
constexpr std::string_view kHeadingBlanks = "          ";
// A wider amount picture fails to compile until the blanks are widened with it.
static_assert(kHeadingBlanks.size() == kAmountWidth);

inline constexpr ReportField kHeaderFields[] = {
    {.kind = kFixed, .line = 2, .col = 22, .text = "RECEIVABLES BY AGE AS OF"},
    {.kind = kPicture, .line = 2, .col = 47, .pic = kPicDate,
     .var = [](Context& c) { return Var(L(c).as_of); }},
    {.kind = kFixed, .line = 2, .col = 71, .text = "PAGE"},
    {.kind = kPicture, .line = 2, .col = 76, .pic = Picture::Number("zz9"),
     .var = [](Context& c) { return Var(c.REPORT_PAGE); }},
    {.kind = kFixed, .line = 4, .col = 2, .text = "NO.   NAME"},
    {.kind = kFixed, .line = 4, .col = AmountCol(0), .text = kHeadingBlanks},
    {.kind = kFixed, .line = 4, .col = AmountCol(1), .text = kHeadingBlanks},
    {.kind = kFixed, .line = 4, .col = AmountCol(2), .text = kHeadingBlanks},
    {.kind = kFixed, .line = 4, .col = AmountCol(3), .text = kHeadingBlanks},
    {.kind = kFixed, .line = 4, .col = AmountCol(4), .text = kHeadingBlanks},
    {.kind = kFixed, .line = 5, .col = 2, .text = kRule<79>.view()},
};
// Index in kHeaderFields of the first blank heading. The five of them must stay together and in
// column order, as AGINGRPT fills them by counting up from here.
constexpr int kFirstHeading = 5;
inline constexpr Section kHeader{.text = "\n\r{80}\n\n\r{80}\n\r{80}\n\r\r", .fields = kHeaderFields};

inline constexpr ReportField kLineFields[] = {
    {.kind = kText, .col = 2, .width = 5, .var = [](Context& c) { return Var(L(c).cusno); }},
    {.kind = kText, .col = 8, .width = 18, .var = [](Context& c) { return Var(L(c).name); }},
    {.kind = kPicture, .col = AmountCol(0), .pic = kPicAgingAmount, .var = Amount<0>},
    {.kind = kPicture, .col = AmountCol(1), .pic = kPicAgingAmount, .var = Amount<1>},
    {.kind = kPicture, .col = AmountCol(2), .pic = kPicAgingAmount, .var = Amount<2>},
    {.kind = kPicture, .col = AmountCol(3), .pic = kPicAgingAmount, .var = Amount<3>},
    {.kind = kPicture, .col = AmountCol(4), .pic = kPicAgingAmount, .var = Amount<4>},
};
inline constexpr Section kLine{.text = "{80}\n\r\r", .fields = kLineFields};

// Uses the same getters as the customer lines, so AMOUNTS must hold the summary's figures before
// this is printed.
inline constexpr ReportField kTotalFields[] = {
    {.kind = kFixed, .line = 2, .col = 8, .text = "* * *  TOTALS"},
    {.kind = kPicture, .line = 2, .col = AmountCol(0), .pic = kPicAgingAmount, .var = Amount<0>},
    {.kind = kPicture, .line = 2, .col = AmountCol(1), .pic = kPicAgingAmount, .var = Amount<1>},
    {.kind = kPicture, .line = 2, .col = AmountCol(2), .pic = kPicAgingAmount, .var = Amount<2>},
    {.kind = kPicture, .line = 2, .col = AmountCol(3), .pic = kPicAgingAmount, .var = Amount<3>},
    {.kind = kPicture, .line = 2, .col = AmountCol(4), .pic = kPicAgingAmount, .var = Amount<4>},
};
inline constexpr Section kTotals{.text = "\n\r{80}\n\r\r", .fields = kTotalFields};

// The note's text is assigned before it is printed: the count of items left
// out (the rule only gives the field its width).
inline constexpr ReportField kNoteFields[] = {
    {.kind = kFixed, .line = 2, .col = 8, .text = kRule<72>.view()},
};
inline constexpr Section kNote{.text = "\n\r{79}\n\r\r", .fields = kNoteFields};

// The wide form: a line of the customer's number and name (or the totals'
// title), then a line per figure. `first` is the section's line of the
// first of them: 2 after the blank line the totals begin with.
// The figures end where the TOTAL column ends.
constexpr int kWideHeadingCol = 38;
constexpr int kWideAmountWidth = 21;
constexpr int kWideAmountCol = AmountCol(kAgingColumns - 1) + kAmountWidth - kWideAmountWidth;

template <int I>
Var Heading(Context& c) {
  return L(c).headings[I];
}
template <int I>
Var Wide(Context& c) {
  return L(c).wide[I];
}

constexpr std::array<ReportField, 2 * kAgingColumns> WideFigures(int first) {
  constexpr VarFn kHeadings[] = {Heading<0>, Heading<1>, Heading<2>, Heading<3>, Heading<4>};
  constexpr VarFn kFigures[] = {Wide<0>, Wide<1>, Wide<2>, Wide<3>, Wide<4>};
  std::array<ReportField, 2 * kAgingColumns> out{};
  for (int i = 0; i < kAgingColumns; ++i) {
    out[2 * i] = {.kind = kText, .line = first + i, .col = kWideHeadingCol, .width = 10,
                  .var = kHeadings[i]};
    out[2 * i + 1] = {.kind = kText, .line = first + i, .col = kWideAmountCol,
                      .width = kWideAmountWidth, .var = kFigures[i]};
  }
  return out;
}

inline constexpr auto kWideLineFigures = WideFigures(2);
inline constexpr ReportField kWideLineFields[] = {
    kLineFields[0], kLineFields[1],
    kWideLineFigures[0], kWideLineFigures[1], kWideLineFigures[2], kWideLineFigures[3],
    kWideLineFigures[4], kWideLineFigures[5], kWideLineFigures[6], kWideLineFigures[7],
    kWideLineFigures[8], kWideLineFigures[9],
};
inline constexpr Section kWideLine{
    .text = "{80}\n\r{80}\n\r{80}\n\r{80}\n\r{80}\n\r{80}\n\r\r", .fields = kWideLineFields};

inline constexpr auto kWideTotalFigures = WideFigures(3);
inline constexpr ReportField kWideTotalFields[] = {
    kTotalFields[0],
    kWideTotalFigures[0], kWideTotalFigures[1], kWideTotalFigures[2], kWideTotalFigures[3],
    kWideTotalFigures[4], kWideTotalFigures[5], kWideTotalFigures[6], kWideTotalFigures[7],
    kWideTotalFigures[8], kWideTotalFigures[9],
};
inline constexpr Section kWideTotals{
    .text = "\n\r{80}\n\r{80}\n\r{80}\n\r{80}\n\r{80}\n\r{80}\n\r\r",
    .fields = kWideTotalFields};

inline constexpr const Section* kBody[] = {&kLine, &kTotals, &kNote, &kWideLine, &kWideTotals};
// The header's 5 lines, these 59 and the footer's 2 make up the 66-line form.
inline constexpr ReportDef kAgingReport{
    .page_length = 59, .header = &kHeader, .footer = &kListingFooter, .body = kBody};

// Text longer than `width` keeps its beginning and loses its end; "CURRENT" in 10 columns gets
// three blanks in front.
std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text.substr(0, width) : std::string(width - text.size(), ' ') + text;
}

// The most cents a column of ten shows: 999,999.99.
constexpr int64_t kNarrowLimit = 99'999'999;

// `cents` as the amount pictures show it: two decimals and a trailing sign.
std::string CentsText(int64_t cents) {
  const std::string text = Cents(cents).text();  // the minus in front
  return cents < 0 ? text.substr(1) + "-" : text + " ";
}

// Puts `cents` where the sections show them; true when a column of ten
// holds every figure, false when the line needs the wide form.
bool ShowAmounts(Context& ctx, const std::array<int64_t, kAgingColumns>& cents) {
  bool narrow = true;
  for (int i = 0; i < kAgingColumns; ++i) {
    L(ctx).amounts[i] = Cents(cents[i]).amount();
    L(ctx).wide[i] = RightAligned(CentsText(cents[i]), kWideAmountWidth);
    narrow = narrow && cents[i] >= -kNarrowLimit && cents[i] <= kNarrowLimit;
  }
  return narrow;
}

}  // namespace

void PrintAging(Context& ctx, const AgingRequest& request) {
  AgingLocals& l = L(ctx);
  l = AgingLocals{};
  l.as_of = request.as_of;
  Report report(ctx, kAgingReport);
  const auto headings = AgingHeadings(request);
  for (int i = 0; i < kAgingColumns; ++i) {
    report.Assign(kHeaderFields[kFirstHeading + i], RightAligned(headings[i], kAmountWidth));
    l.headings[i] = headings[i];
  }
  report.SendInitialReturn();
  report.Open();
  const AgingSummary summary = AgeReceivables(ctx, request, [&](const AgingLine& line) {
    l.cusno = line.cusno;
    l.name = line.name;
    report.Print(ShowAmounts(ctx, line.cents) ? kLine : kWideLine);
  });
  report.Print(ShowAmounts(ctx, summary.cents) ? kTotals : kWideTotals);
  if (summary.later_items > 0) {
    std::string note = std::to_string(summary.later_items) +
                       (summary.later_items == 1 ? " ITEM" : " ITEMS") + " DATED AFTER " +
                       FormatDate(request.as_of) + " LEFT OUT";
    report.Assign(kNoteFields[0], note);
    report.Print(kNote);
  }
  report.Close();
}

std::span<const NamedReport> AgingPrintouts() {
  static constexpr NamedReport kReports[] = {
      {.name = "PrintAging", .report = &kAgingReport, .form_lines = 66},
  };
  return kReports;
}

}  // namespace tolva
