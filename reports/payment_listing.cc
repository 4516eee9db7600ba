// PMTLIST: every payment entered and not yet posted, with their total.
#include "context/context.h"
#include "context/record_vars.h"
#include "reports/listing.h"
#include "reports/printouts.h"
#include "reports/reports.h"

namespace tolva {
namespace {

using enum FieldKind;
using namespace record_vars;

// The date is found by position: kListing takes the address of element 1, so a field inserted
// before it means changing that index too.
inline constexpr ReportField kHeaderFields[] = {
    {.kind = kFixed, .line = 3, .col = 34, .text = "PAYMENT LISTING"},
    {.kind = kAccumulator, .line = 3, .col = 72, .pic = kPicDate},
    {.kind = kFixed,
     .line = 5,
     .col = 4,
     .text = "DATE     NUMBER    ACCOUNT                     DESCRIPTION           AMOUNT"},
    {.kind = kFixed, .line = 6, .col = 2, .text = kRule<78>.view()},
};
// Six line feeds; with the 58 body lines and the footer's 2 they fill the 66 lines of the form.
inline constexpr Section kHeader{.text = "\n\n\r{79}\n\n\r{78}\n\r{79}\n\r\r",
                                 .fields = kHeaderFields};

// All five fields share the one line of kDetail, so a wider field has to stay clear of its
// neighbour: the account takes columns 23 to 47, the description 51 to 64.
inline constexpr ReportField kDetailFields[] = {
    {.kind = kPicture, .col = 2, .pic = kPicDate, .var = PayDate},
    {.kind = kText, .col = 13, .width = 5, .var = PayCusno},
    {.kind = kText, .col = 23, .width = 25, .var = PayPmtacct},
    {.kind = kText, .col = 51, .width = 14, .var = PayDesc},
    {.kind = kPicture, .col = 69, .pic = kPicAmount, .var = PayPmtamt},
};
inline constexpr Section kDetail{.text = "{79}\n\r\r", .fields = kDetailFields};

// The picture is 14 characters wide, so from column 66 it ends at 79, the end of the run.
inline constexpr ReportField kTotalFields[] = {
    {.kind = kFixed, .line = 2, .col = 42, .text = "* * *  TOTAL"},
    {.kind = kAccumulator, .line = 2, .col = 66, .pic = Picture::Number("zzzzzzzzz9.99S")},
};
inline constexpr Section kTotal{.text = "\n\r{79}\n\r\r", .fields = kTotalFields};

inline constexpr const Section* kBody[] = {&kCarriageReturn, &kDetail, &kTotal};
inline constexpr ReportDef kPaymentListing{
    .page_length = 58, .header = &kHeader, .footer = &kListingFooter, .body = kBody,
    .name = "payment-listing"};

// With no group_key and no filter, each payment in the file is printed and added to the one run
// total. That total is set to 0 before the first read, so an empty file still prints a total line.
inline constexpr Listing kListing{
    .report = &kPaymentListing,
    .file = FileId::PAY,
    .key = KeyId::PAY_PYACCTNDX,
    .header_date = &kHeaderFields[1],
    .detail = &kDetail,
    .grand_total = &kTotal,
    .amount = PayPmtamt,
    .run_total = &kTotalFields[1],
};

}  // namespace

void PMTLIST(Context& ctx) { RunListing(ctx, kListing); }

std::span<const NamedReport> PaymentListingPrintouts() {
  static constexpr NamedReport kReports[] = {
      {.name = "PMTLIST", .report = &kPaymentListing, .form_lines = 66},
  };
  return kReports;
}

}  // namespace tolva
