// DALYRPTPR: the daily charges report, every transaction dated LAST_DATE
// in customer-number order, with the day's total.
#include "context/context.h"
#include "context/record_vars.h"
#include "reports/listing.h"
#include "reports/printouts.h"
#include "reports/reports.h"

namespace tolva {
namespace {

using enum FieldKind;
using namespace record_vars;

inline constexpr ReportField kHeaderFields[] = {
    {.kind = kFixed, .line = 2, .col = 25, .text = "DAILY CHARGES REPORT -"},
    {.kind = kPicture, .line = 2, .col = 48, .pic = kPicDate, .var = LastDate},
    {.kind = kFixed,
     .line = 4,
     .col = 2,
     .text = "NO.     ACCOUNT                     REFERENCE    DESCRIPTION           AMOUNT"},
    {.kind = kFixed, .line = 5, .col = 2, .text = kRule<78>.view()},
};
inline constexpr Section kHeader{.text = "\n\r{55}\n\n\r{78}\n\r{79}\n\r\r",
                                 .fields = kHeaderFields};

inline constexpr ReportField kDetailFields[] = {
    {.kind = kText, .col = 2, .width = 5, .var = RecCusno},
    {.kind = kText, .col = 10, .width = 25, .var = RecAcct},
    {.kind = kText, .col = 39, .width = 8, .var = RecRef},
    {.kind = kText, .col = 51, .width = 14, .var = RecDesc},
    {.kind = kPicture, .col = 69, .pic = kPicAmount, .var = RecAmount},
};
inline constexpr Section kDetail{.text = "{79}\n\r\r", .fields = kDetailFields};

inline constexpr ReportField kTotalFields[] = {
    {.kind = kFixed, .line = 2, .col = 43, .text = "* * *  TOTAL"},
    {.kind = kAccumulator, .line = 2, .col = 65, .pic = kPicBigTotal},
};
inline constexpr const ReportField& kDayTotal = kTotalFields[1];
inline constexpr Section kTotal{.text = "\n\r{79}\n\r\r", .fields = kTotalFields};

inline constexpr const Section* kBody[] = {&kCarriageReturn, &kDetail, &kTotal};
inline constexpr ReportDef kDailyReport{
    .page_length = 59, .header = &kHeader, .footer = &kListingFooter, .body = kBody,
    .name = "daily-report"};

// The day's items are read alone, through REC:TRANDATNDX, rather than by a
// pass over the whole file in REC:TRANACTNDX order keeping that day. Both
// give the same items in the same order, so the same bytes are printed:
// within one date TRANDATNDX orders by customer number and TRANACTNDX by
// customer number then date, which is the same, and both keep the items of
// equal keys in record-number order.
//
// The read starts after the last possible item of the day before (its
// date, the highest customer number), not at LAST_DATE with a blank
// number: a customer number may hold bytes that sort below a blank, or
// nothing at all in a file written by another tool. The filter passes over
// the items of the day before that still sort after that point.
void StartAfterTheDayBefore(Context& c) {
  c.REC.DATE = c.LAST_DATE - 1;
  c.REC.CUSNO = "\xff\xff\xff\xff\xff";
}

inline constexpr Listing kDailyListing{
    .report = &kDailyReport,
    .file = FileId::REC,
    .key = KeyId::REC_TRANDATNDX,
    .filter = [](Context& c) { return c.REC.DATE == c.LAST_DATE; },
    .start = StartAfterTheDayBefore,
    .past_end = [](Context& c) { return c.REC.DATE > c.LAST_DATE; },
    .detail = &kDetail,
    .grand_total = &kTotal,
    .amount = RecAmount,
    .run_total = &kDayTotal,
};

}  // namespace

void DALYRPTPR(Context& ctx) { RunListing(ctx, kDailyListing); }

std::span<const NamedReport> DailyReportPrintouts() {
  static constexpr NamedReport kReports[] = {
      {.name = "DALYRPTPR", .report = &kDailyReport, .form_lines = 66},
  };
  return kReports;
}

}  // namespace tolva
