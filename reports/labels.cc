// PRTLABELS: one mailing label of six lines for every account marked "Y"
// for labels, in customer-number order, on continuous label stock.
#include "context/context.h"
#include "context/record_vars.h"
#include "reports/listing.h"
#include "reports/printouts.h"
#include "reports/reports.h"

namespace tolva {
namespace {

using enum FieldKind;
using namespace record_vars;

inline constexpr ReportField kLabelFields[] = {
    {.kind = kText, .line = 1, .col = 3, .width = 25, .var = CusName},
    {.kind = kText, .line = 2, .col = 3, .width = 25, .var = CusAddr1},
    {.kind = kText, .line = 3, .col = 3, .width = 35, .var = CusAddr2},
};
inline constexpr Section kLabel{.text = "{27}\n\r{27}\n\r{37}\n\r\r", .fields = kLabelFields};

// One page is one label: three printed lines and three blank ones, on a
// roll of labels 4 inches wide and an inch apart.
inline constexpr Section kLabelHeader{.text = "\r"};
inline constexpr Section kLabelFooter{.text = "\n\n\n\r\r"};
inline constexpr const Section* kBody[] = {&kCarriageReturn, &kLabel};
inline constexpr ReportDef kLabels{
    .page_length = 3,
    .header = &kLabelHeader,
    .footer = &kLabelFooter,
    .body = kBody,
    .name = "labels",
    .paper_columns = 40};

inline constexpr const char* kLabelReads[] = {"NAME", "ADDR1", "ADDR2", "LABELS"};
inline constexpr Listing kListing{
    .report = &kLabels,
    .file = FileId::CUS,
    .key = KeyId::CUS_CUSNAMNDX,
    .filter = [](Context& c) { return c.CUS.LABELS == "Y"; },
    .reads = kLabelReads,
    .detail = &kLabel,
};

}  // namespace

void PRTLABELS(Context& ctx) { RunListing(ctx, kListing); }

std::span<const NamedReport> LabelsPrintouts() {
  static constexpr NamedReport kReports[] = {
      {.name = "PRTLABELS", .report = &kLabels, .form_lines = 6},
  };
  return kReports;
}

}  // namespace tolva
