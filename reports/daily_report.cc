// DALYRPTPR: the daily charges report, every transaction dated LAST_DATE
// in customer-number order, with the day's total.
#include "app/context.h"
#include "app/procedures.h"
#include "reports/listing.h"
#include "reports/record_vars.h"

namespace tolva {
namespace {

using enum FieldKind;
using namespace print_vars;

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
    .page_length = 59, .header = &kHeader, .footer = &kListingFooter, .body = kBody};

inline constexpr Listing kDailyListing{
    .report = &kDailyReport,
    .file = FileId::REC,
    .key = KeyId::REC_TRANACTNDX,
    .filter = [](Context& c) { return c.REC.DATE == c.LAST_DATE; },
    .detail = &kDetail,
    .grand_total = &kTotal,
    .amount = RecAmount,
    .run_total = &kDayTotal,
};

}  // namespace

void DALYRPTPR(Context& ctx) { RunListing(ctx, kDailyListing); }

}  // namespace tolva
