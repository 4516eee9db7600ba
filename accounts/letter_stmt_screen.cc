// LTRSTMT: "LETTER SIZE STATEMENTS" asks for the statement date text, has
// the company format picked from its table each time the cursor reaches
// it, asks for the last date to print, then prints the letter-size
// statements with that format.
#include "accounts/accounts.h"
#include "accounts/screens.h"
#include "context/context.h"
#include "reports/parameter_screen.h"

namespace tolva {
namespace {

using namespace record_vars;

// Carried by both the FormatNo display and the kFormat parameter, tying the picked number to its
// place on the screen; the two must stay equal.
constexpr int kFormatTag = 1;

// clang-format off
inline constexpr Elem kLtrstmtElems[] = {
    {.kind = Kind::kArea, .row = 2, .col = 10, .rows = 1, .cols = 23,
     .color = Attr(kLightCyan, kRed)},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 9, .cols = 41,
     .color = Attr(kBrightWhite, kRed), .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 10, .text = "LETTER SIZE STATEMENTS"},
    {.kind = Kind::kText, .row = 5, .col = 4, .text = "Statement Date  ["},
    {.kind = Kind::kText, .row = 5, .col = 38, .text = "]"},
    {.kind = Kind::kText, .row = 6, .col = 4, .text = "Company Format  ["},
    {.kind = Kind::kText, .row = 6, .col = 25, .text = "]"},
    {.kind = Kind::kText, .row = 7, .col = 4, .text = "Last Date to Print     ["},
    {.kind = Kind::kText, .row = 7, .col = 38, .text = "]"},
    {.kind = Kind::kDisplay, .row = 6, .col = 22, .color = Attr(kBrightWhite, kRed),
     .pic = Picture::String(2), .var = FormatNo, .tag = kFormatTag},
    {.kind = Kind::kEntry, .row = 7, .col = 39},
    {.kind = Kind::kEntry, .row = 5, .col = 22, .sel = Attr(kBlack, kWhite),
     .pic = Picture::String(15), .var = StatementDate, .flags = kLeft},
    {.kind = Kind::kEntry, .row = 6, .col = 22, .var = FormatNo},
    {.kind = Kind::kEntry, .row = 7, .col = 29, .sel = Attr(kBlack, kWhite), .pic = kPicDate,
     .var = LastDate, .back = kPrevField},
    {.kind = Kind::kEntry, .row = 7, .col = 37},
};
// The size equals that of the box in the table, 9 by 41 from row 1, column 1.
inline constexpr ScreenDef kLtrstmtScreen{
    .rows = 9, .cols = 41, .attr = Attr(kYellow, kRed), .elems = kLtrstmtElems};
// clang-format on

enum LtrstmtField : int { kStatementDate = 2, kFormat = 3, kLastDate = 4 };

// The field numbers count the kEntry elements from 1: the bare entry at row 7, column 39 is 1, so
// the statement date is 2, the format 3 and the last date 4. Adding or moving an entry shifts
// them. Going back from the format leads to the statement date.
inline constexpr ParamField kLtrstmtFields[] = {
    {.field = kStatementDate, .check = ParamCheck::kStatementDate},
    {.field = kFormat, .check = ParamCheck::kPickFormat, .back = kStatementDate,
     .tag = kFormatTag},
    {.field = kLastDate, .check = ParamCheck::kLastDate},
};
// The printing run is handed over as a function pointer, so RunParamScreen can start it without
// knowing which statement it serves.
inline constexpr ParamScreenDef kLtrstmt{
    .screen = &kLtrstmtScreen, .fields = kLtrstmtFields, .print = LTRSIZSTMT};
// Checked while compiling, so a definition that ParamScreenSound rejects stops the build instead
// of failing at the operator's screen.
static_assert(ParamScreenSound(kLtrstmt));

}  // namespace

void LTRSTMT(Context& ctx) { RunParamScreen(ctx, kLtrstmt); }

std::span<const NamedScreen> LetterStatementScreens() {
  // Static storage keeps the span valid after the return. Only the screen is listed, not its
  // parameter checks or printing run.
  static constexpr NamedScreen kScreens[] = {{.name = "LTRSTMT", .screen = &kLtrstmtScreen}};
  return kScreens;
}

}  // namespace tolva
