// LTRSIZSTMT: letter-size statements on pages of 66 lines, under the
// letterhead of the company format in the CON buffer, with its bottom
// comment at the foot of every page.
#include "accounts/accounts.h"
#include "accounts/printouts.h"
#include "accounts/statements.h"
#include "context/context.h"
#include "context/record_vars.h"

namespace tolva {
namespace {

using enum FieldKind;
using namespace record_vars;

// Lines and columns count from 1 within the section and must agree with the line feeds in
// kHeading's text.
inline constexpr ReportField kHeadingFields[] = {
    {.kind = kText, .line = 3, .col = 30, .width = 20, .var = ConFormdsc},
    {.kind = kText, .line = 7, .col = 20, .width = 40, .var = ConName},
    {.kind = kText, .line = 8, .col = 20, .width = 40, .var = ConAddr1},
    {.kind = kText, .line = 9, .col = 20, .width = 40, .var = ConAddr2},
    {.kind = kText, .line = 10, .col = 30, .width = 20, .var = ConPhon},
    {.kind = kText, .line = 12, .col = 5, .width = 70, .var = ConTopcomnt},
    {.kind = kText, .line = 14, .col = 70, .width = 5, .var = GroupCusno},
    {.kind = kText, .line = 15, .col = 13, .width = 25, .var = CusName},
    {.kind = kText, .line = 16, .col = 13, .width = 25, .var = CusAddr1},
    {.kind = kText, .line = 17, .col = 13, .width = 35, .var = CusAddr2},
    {.kind = kText, .line = 17, .col = 60, .width = 15, .var = StatementDate},
    {.kind = kFixed, .line = 20, .col = 1, .text = kRule<79>.view()},
    {.kind = kFixed,
     .line = 21,
     .col = 4,
     .text = "DATE      REF         DESCRIPTION                                    AMOUNT"},
    {.kind = kFixed, .line = 22, .col = 1, .text = kRule<79>.view()},
};
inline constexpr Section kHeading{
    .text =
        "\n\n\r{49}\n\n\n\n\r{59}\n\r{59}\n\r{59}\n\r{49}\n\n\r{74}\n\n\r{74}\n\r{37}\n\r{37}"
        "\n\r{74}\n\n\n\r{79}\n\r{78}\n\r{79}\n\r\r",
    .fields = kHeadingFields};

inline constexpr ReportField kLineFields[] = {
    {.kind = kPicture, .col = 2, .pic = kPicDate, .var = RecDate},
    {.kind = kText, .col = 14, .width = 8, .var = RecRef},
    {.kind = kText, .col = 26, .width = 14, .var = RecDesc},
    {.kind = kPicture, .col = 69, .pic = kPicAmount, .var = RecAmount},
};
inline constexpr Section kLine{.text = "{79}\n\r\r", .fields = kLineFields};

// The picture is 15 characters wide, so from column 65 it ends at 79, the full width of kLine.
// kForm refers to the accumulator by its index, 1, so the order matters here.
inline constexpr ReportField kTotalFields[] = {
    {.kind = kFixed, .line = 2, .col = 48, .text = "TOTAL"},
    {.kind = kAccumulator, .line = 2, .col = 65, .pic = Picture::Number("zzzzzzzzzz9.99S")},
};
inline constexpr Section kTotal{.text = "\n\r{79}\n\r\r", .fields = kTotalFields};

inline constexpr ReportField kFooterFields[] = {
    {.kind = kFixed, .line = 2, .col = 1, .text = kRule<79>.view()},
    {.kind = kText, .line = 3, .col = 5, .width = 70, .var = ConBotcomnt},
};
// Five line feeds in all: added to the page_length of 61 they make the 66 lines of the form. A
// deeper footer needs a smaller page_length.
inline constexpr Section kFooter{.text = "\n\r{79}\n\r{74}\n\n\n\r\r", .fields = kFooterFields};

// No line feed, so the header takes no line from the page and the heading's line numbers stay
// true.
inline constexpr Section kHeader{.text = "\r"};
inline constexpr const Section* kBody[] = {&kHeading, &kLine, &kTotal};
inline constexpr ReportDef kLetterStatement{
    .page_length = 61,
    .header = &kHeader,
    .footer = &kFooter,
    .body = kBody,
    .name = "letter-statements"};

// The limit of 59 plus the two line feeds of kTotal comes to 61, the page_length, so these three
// change together.
inline constexpr StatementForm kForm{
    .report = &kLetterStatement,
    .heading = &kHeading,
    .line = &kLine,
    .total = &kTotal,
    .total_field = &kTotalFields[1],
    .line_limit = 59,
};

}  // namespace

void LTRSIZSTMT(Context& ctx) { PrintStatements(ctx, kForm); }

std::span<const NamedReport> LetterStatementPrintouts() {
  // Static because the returned span only points at the array, which must outlive the call.
  static constexpr NamedReport kReports[] = {
      {.name = "LTRSIZSTMT", .report = &kLetterStatement, .form_lines = 66},
  };
  return kReports;
}

}  // namespace tolva
