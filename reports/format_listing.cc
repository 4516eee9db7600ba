// CONAMLIST: every company format with all its lines.
#include "context/context.h"
#include "context/record_vars.h"
#include "reports/listing.h"
#include "reports/printouts.h"
#include "reports/reports.h"

namespace tolva {
namespace {

using enum FieldKind;
using namespace record_vars;

// Each text has to fit the blank run of its line in kHeader: COMPANY FORMATS starts at column 34
// and is 15 characters long, so it ends at 48, the width of that run.
inline constexpr ReportField kHeaderFields[] = {
    {.kind = kFixed, .line = 3, .col = 34, .text = "COMPANY FORMATS"},
    {.kind = kFixed, .line = 5, .col = 2, .text = "NO.  DESCRIPTION           NAME"},
    {.kind = kFixed, .line = 6, .col = 7, .text = "PHONE                 ADDRESS"},
    {.kind = kFixed, .line = 7, .col = 7, .text = "COMMENT LINES"},
    {.kind = kFixed, .line = 8, .col = 1, .text = kRule<79>.view()},
};
inline constexpr Section kHeader{.text = "\n\n\r{48}\n\n\r{32}\n\r{35}\n\r{19}\n\r{79}\n\r\r",
                                 .fields = kHeaderFields};

inline constexpr ReportField kDetailFields[] = {
    {.kind = kText, .line = 1, .col = 2, .width = 2, .var = ConCono},
    {.kind = kText, .line = 1, .col = 7, .width = 20, .var = ConFormdsc},
    {.kind = kText, .line = 1, .col = 29, .width = 40, .var = ConName},
    {.kind = kText, .line = 2, .col = 7, .width = 20, .var = ConPhon},
    {.kind = kText, .line = 2, .col = 29, .width = 40, .var = ConAddr1},
    {.kind = kText, .line = 3, .col = 29, .width = 40, .var = ConAddr2},
    {.kind = kText, .line = 4, .col = 7, .width = 70, .var = ConTopcomnt},
    {.kind = kText, .line = 5, .col = 7, .width = 70, .var = ConBotcomnt},
};
// Six line feeds per format, the last two leaving a blank line before the next one. A run ends
// where its last field ends: 29 + 40 - 1 = 68 and 7 + 70 - 1 = 76.
inline constexpr Section kDetail{.text = "{68}\n\r{68}\n\r{68}\n\r{76}\n\r{76}\n\n\r\r",
                                 .fields = kDetailFields};

inline constexpr const Section* kBody[] = {&kCarriageReturn, &kDetail};
// The header's 8 lines, 56 body lines and the footer's 2 make up the 66 of form_lines below, so a
// line added to one has to come off another.
inline constexpr ReportDef kFormatListing{
    .page_length = 56, .header = &kHeader, .footer = &kListingFooter, .body = kBody,
    .name = "format-listing"};

// Without a group_key the heading, footing and grand total stay at their default, kCarriageReturn,
// which is why kBody holds that section beside kDetail.
inline constexpr Listing kListing{
    .report = &kFormatListing,
    .file = FileId::CON,
    .key = KeyId::CON_CONAM,
    .detail = &kDetail,
};

}  // namespace

void CONAMLIST(Context& ctx) { RunListing(ctx, kListing); }

std::span<const NamedReport> FormatListingPrintouts() {
  // Static, because the returned span only points at the array.
  static constexpr NamedReport kReports[] = {
      {.name = "CONAMLIST", .report = &kFormatListing, .form_lines = 66},
  };
  return kReports;
}

}  // namespace tolva
