// SMSTMT: "PRINT SMALL STATEMENTS" asks for the statement date text and the
// last date to print, then prints the small statements.
#include "accounts/accounts.h"
#include "accounts/screens.h"
#include "context/context.h"
#include "reports/parameter_screen.h"

namespace tolva {
namespace {

using namespace record_vars;

// clang-format off
inline constexpr Elem kSmstmtElems[] = {
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 9, .cols = 46,
     .color = Attr(kLightCyan, kMagenta), .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 13, .text = "PRINT SMALL STATEMENTS"},
    {.kind = Kind::kText, .row = 5, .col = 6, .text = "Statement Date     ["},
    {.kind = Kind::kText, .row = 5, .col = 43, .text = "]"},
    {.kind = Kind::kText, .row = 7, .col = 6, .text = "Last Date to Print ["},
    {.kind = Kind::kText, .row = 7, .col = 36, .text = "]"},
    {.kind = Kind::kEntry, .row = 7, .col = 37},
    {.kind = Kind::kEntry, .row = 5, .col = 27, .sel = Attr(kBlack, kWhite),
     .pic = Picture::String(15), .var = StatementDate, .flags = kLeft},
    {.kind = Kind::kEntry, .row = 7, .col = 27, .sel = Attr(kBlack, kWhite), .pic = kPicDate,
     .var = LastDate},
    {.kind = Kind::kEntry, .row = 7, .col = 35},
};
// The size repeats that of the box in the element table, so the frame runs along the window's
// edge.
inline constexpr ScreenDef kSmstmtScreen{
    .rows = 9, .cols = 46, .attr = Attr(kYellow, kMagenta), .elems = kSmstmtElems};
// clang-format on

enum SmstmtField : int { kStatementDate = 2, kLastDate = 3 };

// Field numbers count the kEntry elements in table order. The one at column 37 without a variable
// is 1, the statement date 2 and the last date 3, so an entry inserted before them shifts both
// numbers.
inline constexpr ParamField kSmstmtFields[] = {
    {.field = kStatementDate, .check = ParamCheck::kStatementDate},
    {.field = kLastDate, .check = ParamCheck::kLastDate},
};
// PRSMSTMTS takes nothing but the context, so what is typed reaches it through the variables the
// entries are bound to.
inline constexpr ParamScreenDef kSmstmt{
    .screen = &kSmstmtScreen, .fields = kSmstmtFields, .print = PRSMSTMTS};
// Evaluated at compile time, so a definition that fails the check stops the build instead of the
// screen.
static_assert(ParamScreenSound(kSmstmt));

}  // namespace

void SMSTMT(Context& ctx) { RunParamScreen(ctx, kSmstmt); }

std::span<const NamedScreen> SmallStatementScreens() {
  // Static, because the returned span only points at the array and must outlive the call.
  static constexpr NamedScreen kScreens[] = {{.name = "SMSTMT", .screen = &kSmstmtScreen}};
  return kScreens;
}

}  // namespace tolva
