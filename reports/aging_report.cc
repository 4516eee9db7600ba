// The aging printout: the receivables by age, a line per customer with a balance, the
// column totals, and a note of the items dated after the as-of date.
#include <cstdio>
#include <string>

#include "context/context.h"
#include "reports/aging.h"
#include "reports/printer_output.h"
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
};

AgingLocals& L(Context& c) { return c.locals.Get<AgingLocals>(); }

constexpr Picture kPicAgingAmount = Picture::Number("zzzzz9.99S");
constexpr int kAmountWidth = kPicAgingAmount.width;
constexpr int kFirstAmountCol = 27;

constexpr int AmountCol(int i) { return kFirstAmountCol + i * (kAmountWidth + 1); }

template <int I>
Var Amount(Context& c) {
  return L(c).amounts[I];
}

// Blanks of an amount's width: the headings are assigned, right-aligned.
constexpr std::string_view kHeadingBlanks = "          ";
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

inline constexpr const Section* kBody[] = {&kLine, &kTotals, &kNote};
inline constexpr ReportDef kAgingReport{
    .page_length = 59, .header = &kHeader, .footer = &kListingFooter, .body = kBody};

std::string RightAligned(const std::string& text, size_t width) {
  return text.size() >= width ? text.substr(0, width) : std::string(width - text.size(), ' ') + text;
}

void ShowAmounts(Context& ctx, const std::array<int64_t, kAgingColumns>& cents) {
  for (int i = 0; i < kAgingColumns; ++i) L(ctx).amounts[i] = static_cast<double>(cents[i]) / 100;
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
  }
  SendInitialReturn(ctx);
  report.Open();
  const AgingSummary summary = AgeReceivables(ctx, request, [&](const AgingLine& line) {
    l.cusno = line.cusno;
    l.name = line.name;
    ShowAmounts(ctx, line.cents);
    report.Print(kLine);
  });
  ShowAmounts(ctx, summary.cents);
  report.Print(kTotals);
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
