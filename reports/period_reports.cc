// DETPRDPRNT and SUMPRDPRNT: everything RECVABLE.DAT holds, grouped by
// customer number, with each customer's total and the period total; the
// detailed report prints every transaction, the summary only the totals.
#include "context/context.h"
#include "context/record_vars.h"
#include "reports/listing.h"
#include "reports/printouts.h"
#include "reports/reports.h"

namespace tolva {
namespace {

using enum FieldKind;
using namespace record_vars;

// --- detailed ---------------------------------------------------------------

inline constexpr ReportField kDetHeaderFields[] = {
    {.kind = kFixed, .line = 2, .col = 30, .text = "DETAILED PERIOD REPORT"},
    {.kind = kFixed, .line = 4, .col = 2, .text = "NO.       NAME"},
    {.kind = kFixed,
     .line = 5,
     .col = 9,
     .text = "DATE      REFERENCE   DESCRIPTION                               AMOUNT"},
    {.kind = kFixed, .line = 6, .col = 2, .text = kRule<78>.view()},
};
// Each {n} ends at the last column of that line's fields: the 22-character title from column 30
// gives {51}. The line feeds must agree with the fields' line numbers, and their six count toward
// the form's 66.
inline constexpr Section kDetHeader{.text = "\n\r{51}\n\n\r{15}\n\r{78}\n\r{79}\n\r\r",
                                    .fields = kDetHeaderFields};

inline constexpr ReportField kDetAccountFields[] = {
    {.kind = kText, .col = 2, .width = 5, .var = RecCusno},
    {.kind = kText, .col = 12, .width = 25, .var = RecAcct},
};
inline constexpr Section kDetAccount{.text = "{36}\n\r\r", .fields = kDetAccountFields};

inline constexpr ReportField kDetDetailFields[] = {
    {.kind = kPicture, .col = 7, .pic = kPicDate, .var = RecDate},
    {.kind = kText, .col = 19, .width = 8, .var = RecRef},
    {.kind = kText, .col = 31, .width = 14, .var = RecDesc},
    {.kind = kPicture, .col = 69, .pic = kPicAmount, .var = RecAmount},
};
inline constexpr Section kDetDetail{.text = "{79}\n\r\r", .fields = kDetDetailFields};

// The accumulator must stay at index 1, because kDetailedListing takes its address there. The mask
// has 14 columns and eight digits before the point, so a total of 100,000,000.00 or more does not
// fit and comes out as asterisks.
inline constexpr ReportField kDetAccountTotalFields[] = {
    {.kind = kFixed, .col = 44, .text = "* * *  ACCOUNT TOTAL"},
    {.kind = kAccumulator, .col = 66, .pic = Picture::Number("zz,zzz,zz9.99S")},
};
// Two line feeds leave a blank line under each customer, so this section uses two body lines, the
// others one.
inline constexpr Section kDetAccountTotal{.text = "{79}\n\n\r\r", .fields = kDetAccountTotalFields};

// Starts one column further left than the account total, so the wider mask still ends in column 79
// and can show 109,999,999.89.
inline constexpr ReportField kDetPeriodTotalFields[] = {
    {.kind = kFixed, .col = 44, .text = "* * *  PERIOD TOTAL"},
    {.kind = kAccumulator, .col = 65, .pic = kPicBigTotal},
};
inline constexpr Section kDetPeriodTotal{.text = "{79}\n\r\r", .fields = kDetPeriodTotalFields};

inline constexpr const Section* kDetBody[] = {&kDetAccount, &kDetDetail, &kDetAccountTotal,
                                              &kDetPeriodTotal};
// The page length counts body lines only: 6 for the header, 58 here and 2 for the footer make the
// 66 of form_lines.
inline constexpr ReportDef kDetailedReport{
    .page_length = 58, .header = &kDetHeader, .footer = &kListingFooter, .body = kDetBody,
    .name = "detailed-report"};

// Key order brings a customer's records together, oldest first, so the heading shows the name from
// the oldest one. Both totals add up RecAmount; the two pointers say which field prints which sum.
inline constexpr Listing kDetailedListing{
    .report = &kDetailedReport,
    .file = FileId::REC,
    .key = KeyId::REC_TRANACTNDX,
    .group_key = RecCusno,
    .group_heading = &kDetAccount,
    .detail = &kDetDetail,
    .group_footing = &kDetAccountTotal,
    .grand_total = &kDetPeriodTotal,
    .amount = RecAmount,
    .run_total = &kDetPeriodTotalFields[1],
    .group_total = &kDetAccountTotalFields[1],
};

// --- summary ----------------------------------------------------------------

inline constexpr ReportField kSumHeaderFields[] = {
    {.kind = kFixed, .line = 2, .col = 30, .text = "PERIOD SUMMARY REPORT"},
    {.kind = kFixed,
     .line = 4,
     .col = 5,
     .text = "NO.       NAME                                                    AMOUNT"},
    {.kind = kFixed, .line = 5, .col = 5, .text = kRule<72>.view()},
};
// Five line feeds, one fewer than the detailed header, which has its column titles on two lines.
inline constexpr Section kSumHeader{.text = "\n\r{50}\n\n\r{76}\n\r{76}\n\r\r",
                                    .fields = kSumHeaderFields};

inline constexpr ReportField kSumAccountFields[] = {
    {.kind = kText, .col = 5, .width = 5, .var = RecCusno},
    {.kind = kText, .col = 15, .width = 25, .var = RecAcct},
};
inline constexpr Section kSumAccount{.text = "{39}\n\r\r", .fields = kSumAccountFields};

// Uses the wide mask for the customer's total as well, so an amount that shows as asterisks in the
// detailed report can still be read here.
inline constexpr ReportField kSumAccountTotalFields[] = {
    {.kind = kFixed, .col = 39, .text = "* * *  TOTAL"},
    {.kind = kAccumulator, .col = 62, .pic = kPicBigTotal},
};
inline constexpr Section kSumAccountTotal{.text = "{76}\n\n\r\r", .fields = kSumAccountTotalFields};

inline constexpr ReportField kSumPeriodTotalFields[] = {
    {.kind = kFixed, .col = 39, .text = "* * *  PERIOD TOTAL"},
    {.kind = kAccumulator, .col = 62, .pic = kPicBigTotal},
};
inline constexpr Section kSumPeriodTotal{.text = "{76}\n\r\r", .fields = kSumPeriodTotalFields};

inline constexpr const Section* kSumBody[] = {&kSumAccount, &kCarriageReturn, &kSumAccountTotal,
                                              &kSumPeriodTotal};
// One body line more than the detailed report, to make up for the shorter header: 5 + 59 + 2 = 66.
inline constexpr ReportDef kSummaryReport{
    .page_length = 59, .header = &kSumHeader, .footer = &kListingFooter, .body = kSumBody,
    .name = "summary-report"};

// The detail is a single CR: no line on paper, but every record is added.
inline constexpr const char* kSummaryReads[] = {"CUSNO", "ACCT", "AMOUNT"};
// File, key, grouping and amount are those of the detailed listing, so both reports reach the same
// totals. kSummaryReads names the record fields used here: number and name in the heading, amount
// in the sums.
inline constexpr Listing kSummaryListing{
    .report = &kSummaryReport,
    .file = FileId::REC,
    .key = KeyId::REC_TRANACTNDX,
    .reads = kSummaryReads,
    .group_key = RecCusno,
    .group_heading = &kSumAccount,
    .detail = &kCarriageReturn,
    .group_footing = &kSumAccountTotal,
    .grand_total = &kSumPeriodTotal,
    .amount = RecAmount,
    .run_total = &kSumPeriodTotalFields[1],
    .group_total = &kSumAccountTotalFields[1],
};

}  // namespace

void DETPRDPRNT(Context& ctx) { RunListing(ctx, kDetailedListing); }
void SUMPRDPRNT(Context& ctx) { RunListing(ctx, kSummaryListing); }

std::span<const NamedReport> PeriodReportPrintouts() {
  // Static, because the returned span only points at the array and is used after the call has
  // ended.
  static constexpr NamedReport kReports[] = {
      {.name = "DETPRDPRNT", .report = &kDetailedReport, .form_lines = 66},
      {.name = "SUMPRDPRNT", .report = &kSummaryReport, .form_lines = 66},
  };
  return kReports;
}

}  // namespace tolva
