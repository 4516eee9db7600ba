// PRSMSTMTS: small statements on forms of 42 lines, values only at fixed
// places of the pre-printed form.
#include "accounts/accounts.h"
#include "accounts/printouts.h"
#include "accounts/statements.h"
#include "context/context.h"
#include "context/record_vars.h"

namespace tolva {
namespace {

using enum FieldKind;
using namespace record_vars;

// Lines and columns count from 1 within the block. The number in braces in the text below is the
// last column its field reaches: 45 + 15 - 1 = 59 for the date. Moving or widening a field means
// changing both.
inline constexpr ReportField kHeadingFields[] = {
    {.kind = kText, .line = 5, .col = 45, .width = 15, .var = StatementDate},
    {.kind = kText, .line = 7, .col = 45, .width = 5, .var = GroupCusno},
    {.kind = kText, .line = 12, .col = 8, .width = 25, .var = CusName},
    {.kind = kText, .line = 13, .col = 8, .width = 25, .var = CusAddr1},
    {.kind = kText, .line = 14, .col = 8, .width = 35, .var = CusAddr2},
};
inline constexpr Section kHeading{
    .text = "\n\n\n\n\r{59}\n\n\r{49}\n\n\n\n\n\r{32}\n\r{32}\n\r{42}\n\n\n\n\n\n\n\n\n\r\r",
    .fields = kHeadingFields};

inline constexpr ReportField kLineFields[] = {
    {.kind = kPicture, .col = 2, .pic = kPicDate, .var = RecDate},
    {.kind = kText, .col = 14, .width = 8, .var = RecRef},
    {.kind = kText, .col = 25, .width = 14, .var = RecDesc},
    {.kind = kPicture, .col = 53, .pic = kPicAmount, .var = RecAmount},
};
inline constexpr Section kLine{.text = "{63}\n\r\r", .fields = kLineFields};

// The total is wider than a line's amount but ends in the same column: 49 + 15 - 1 = 63, so the
// decimals line up.
inline constexpr ReportField kTotalFields[] = {
    {.kind = kFixed, .line = 2, .col = 29, .text = "TOTAL"},
    {.kind = kAccumulator, .line = 2, .col = 49, .pic = Picture::Number("zzzzzzzzzz9.99S")},
};
inline constexpr Section kTotal{.text = "\n\r{63}\n\r\r", .fields = kTotalFields};

inline constexpr Section kHeader{.text = "\r"};
inline constexpr Section kFooter{.text = "\n\n\n\n\n\r\r"};
inline constexpr const Section* kBody[] = {&kHeading, &kLine, &kTotal};
// The 37 lines here and the footer's five line feeds make the 42 of form_lines; change them
// together.
inline constexpr ReportDef kSmallStatement{
    .page_length = 37, .header = &kHeader, .footer = &kFooter, .body = kBody,
    .name = "small-statements"};

// total_field must point at the accumulator, which is zeroed for each customer and added to for
// each item. A line printed at REPORT_LINE 35 lets the form go on; one printed at 36 ends it.
inline constexpr StatementForm kForm{
    .report = &kSmallStatement,
    .heading = &kHeading,
    .line = &kLine,
    .total = &kTotal,
    .total_field = &kTotalFields[1],
    .line_limit = 35,
};

}  // namespace

void PRSMSTMTS(Context& ctx) { PrintStatements(ctx, kForm); }

std::span<const NamedReport> SmallStatementPrintouts() {
  static constexpr NamedReport kReports[] = {
      {.name = "PRSMSTMTS", .report = &kSmallStatement, .form_lines = 42},
  };
  return kReports;
}

}  // namespace tolva
