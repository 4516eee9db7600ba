// DALYRPT: asks for the day of the daily charges report, then prints it.
#include "context/context.h"
#include "reports/parameter_screen.h"
#include "reports/reports.h"
#include "reports/screens.h"

namespace tolva {
namespace {

// clang-format off
inline constexpr Elem kDalyrptElems[] = {
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 7, .cols = 46, .color = Attr(kBlack, kBlue),
     .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 18, .text = "DAILY REPORT"},
    {.kind = Kind::kText, .row = 5, .col = 12, .text = "Date to Print:"},
    {.kind = Kind::kEntry, .row = 5, .col = 27},
    {.kind = Kind::kEntry, .row = 5, .col = 28, .sel = Attr(kBlack, kWhite), .pic = kPicDate,
     .var = [](Context& c) { return Var(c.LAST_DATE); }},
};
inline constexpr ScreenDef kDalyrptScreen{
    .rows = 7, .cols = 46, .attr = Attr(kYellow, kBlue), .elems = kDalyrptElems};
// clang-format on

constexpr int kDateField = 2;

}  // namespace

void DALYRPT(Context& ctx) {
  Screen& s = ctx.screen;
  InputLoopDef loop;
  loop.action = [&](int field) {
    if (field == 1) return LeaveOnEsc(s);
    if (field != kDateField) return Flow::kNext;
    const Flow checked = RequireLastDate(ctx, kDateField);
    if (checked != Flow::kNext) return checked;
    PrintFromScreen(ctx, DALYRPTPR);
    return Flow::kLeave;
  };
  RunScreenForm(s, kDalyrptScreen, loop);
}

std::span<const NamedScreen> DailyReportScreens() {
  static constexpr NamedScreen kScreens[] = {{.name = "DALYRPT", .screen = &kDalyrptScreen}};
  return kScreens;
}

}  // namespace tolva
