// LTRSTMT: "LETTER SIZE STATEMENTS" asks for the statement date text, has
// the company format picked from its table each time the cursor reaches
// it, asks for the last date to print, then prints the letter-size
// statements with that format.
#include "accounts/accounts.h"
#include "accounts/screens.h"
#include "context/context.h"
#include "maintenance/maintenance.h"
#include "maintenance/pick_list.h"
#include "reports/parameter_screen.h"

namespace tolva {
namespace {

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
     .pic = Picture::String(2), .var = [](Context& c) { return Var(c.FORMAT_NUMBER); },
     .tag = kFormatTag},
    {.kind = Kind::kEntry, .row = 7, .col = 39},
    {.kind = Kind::kEntry, .row = 5, .col = 22, .sel = Attr(kBlack, kWhite),
     .pic = Picture::String(15), .var = [](Context& c) { return Var(c.STATEMENT_DATE); },
     .flags = kLeft},
    {.kind = Kind::kEntry, .row = 6, .col = 22,
     .var = [](Context& c) { return Var(c.FORMAT_NUMBER); }},
    {.kind = Kind::kEntry, .row = 7, .col = 29, .sel = Attr(kBlack, kWhite), .pic = kPicDate,
     .var = [](Context& c) { return Var(c.LAST_DATE); }, .back = kPrevField},
    {.kind = Kind::kEntry, .row = 7, .col = 37},
};
inline constexpr ScreenDef kLtrstmtScreen{
    .rows = 9, .cols = 41, .attr = Attr(kYellow, kRed), .elems = kLtrstmtElems};
// clang-format on

constexpr int kDateField = 2;
constexpr int kFormatField = 3;
constexpr int kLastDateField = 4;

// The company format is always chosen in the table, which opens at the
// format chosen last. Leaving the table without a choice sends the cursor
// back to the statement date, so that it has to pass the table again; the
// run goes on all the same after Ctrl-Enter.
void ChooseFormat(Context& ctx) {
  ctx.CON.CONO = ctx.FORMAT_NUMBER;
  ctx.files.CON().GetByKey(KeyId::CON_CONAM);
  int32_t saved_request = 0;
  const bool chosen = PickFromTable(ctx, CONAMTABL, &saved_request);
  ctx.FORMAT_NUMBER = ctx.CON.CONO;
  ctx.screen.ShowTag(kFormatTag);
  ctx.screen.DisplayFields(kFormatField);
  if (!chosen) ctx.screen.SelectField(kDateField);
}

}  // namespace

void LTRSTMT(Context& ctx) {
  Screen& s = ctx.screen;
  InputLoopDef loop;
  loop.before_pass = [&] {
    s.ShowTag(kFormatTag);
    return Flow::kNext;
  };
  loop.action = [&](int field) {
    switch (field) {
      case 1:
        return LeaveOnEsc(s);
      case kDateField:
        return RequireStatementDate(ctx, kDateField);
      case kFormatField:
        ChooseFormat(ctx);
        return Flow::kNext;
      case kLastDateField:
        return RequireLastDate(ctx, kLastDateField);
      case 5:
        PrintFromScreen(ctx, LTRSIZSTMT);
        return Flow::kLeave;
      default:
        return Flow::kNext;
    }
  };
  RunScreenForm(s, kLtrstmtScreen, loop);
}

std::span<const NamedScreen> LetterStatementScreens() {
  static constexpr NamedScreen kScreens[] = {{.name = "LTRSTMT", .screen = &kLtrstmtScreen}};
  return kScreens;
}

}  // namespace tolva
