// LSTACCTS: every customer account with its address, telephone, label flag
// and contacts, and the number of accounts.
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
    {.kind = kFixed, .line = 2, .col = 34, .text = "ACCOUNT LISTING"},
    {.kind = kAccumulator, .line = 2, .col = 72, .pic = kPicDate},
    {.kind = kFixed, .line = 4, .col = 2, .text = "NO.    NAME                       CITY & STATE"},
    {.kind = kFixed,
     .line = 5,
     .col = 9,
     .text = "ADDRESS                    PHONE        LBL   CONTACTS"},
    {.kind = kFixed, .line = 6, .col = 2, .text = kRule<78>.view()},
};
// Each number in braces is the last column its line uses: the date at column 72 is 8 wide and ends
// at 79, and the CITY & STATE line ends at 47.
inline constexpr Section kHeader{.text = "\n\r{79}\n\n\r{47}\n\r{62}\n\r{79}\n\r\r",
                                 .fields = kHeaderFields};

inline constexpr ReportField kDetailFields[] = {
    {.kind = kText, .line = 1, .col = 2, .width = 5, .var = CusCusno},
    {.kind = kText, .line = 1, .col = 9, .width = 25, .var = CusName},
    {.kind = kText, .line = 1, .col = 36, .width = 35, .var = CusAddr2},
    {.kind = kText, .line = 2, .col = 9, .width = 25, .var = CusAddr1},
    {.kind = kPicture, .line = 2, .col = 36, .pic = kPicPhone, .var = CusPhone},
    {.kind = kText, .line = 2, .col = 51, .width = 1, .var = CusLabels},
    {.kind = kText, .line = 2, .col = 55, .width = 25, .var = CusContacts},
};
// An account takes three lines of the page, two printed and one blank.
inline constexpr Section kDetail{.text = "{70}\n\r{79}\n\n\r\r", .fields = kDetailFields};

inline constexpr ReportField kCountFields[] = {
    {.kind = kFixed, .col = 6, .text = "* * *  NUMBER OF ACCOUNTS"},
    {.kind = kAccumulator, .col = 34, .pic = Picture::Number("zzz,zz9")},
};
inline constexpr Section kCount{.text = "{40}\n\r\r", .fields = kCountFields};

inline constexpr const Section* kBody[] = {&kCarriageReturn, &kDetail, &kCount};
// The 58 lines leave out the header's 6. An account takes 3 and the count 1, so 19 accounts and
// the count (57 + 1) fill a page.
inline constexpr ReportDef kAccountListing{
    .page_length = 58, .header = &kHeader, .footer = &kListingFooter, .body = kBody,
    .name = "account-listing"};

inline constexpr Listing kListing{
    .report = &kAccountListing,
    .file = FileId::CUS,
    .key = KeyId::CUS_CUSNAMNDX,
    .header_date = &kHeaderFields[1],
    .detail = &kDetail,
    .grand_total = &kCount,
    .counter = &kCountFields[1],
};

}  // namespace

void LSTACCTS(Context& ctx) { RunListing(ctx, kListing); }

// The array is static because the span returned only points at it.
std::span<const NamedReport> AccountListingPrintouts() {
  static constexpr NamedReport kReports[] = {
      {.name = "LSTACCTS", .report = &kAccountListing, .form_lines = 66},
  };
  return kReports;
}

}  // namespace tolva
