// DALYRPT: asks for the day of the daily charges report, then prints it.
#include "context/context.h"
#include "reports/parameter_screen.h"
#include "reports/reports.h"
#include "reports/screens.h"

namespace tolva {
namespace {

using namespace record_vars;

// clang-format off
inline constexpr Elem kDalyrptElems[] = {
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 7, .cols = 46, .color = Attr(kBlack, kBlue),
     .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 18, .text = "DAILY REPORT"},
    {.kind = Kind::kText, .row = 5, .col = 12, .text = "Date to Print:"},
    {.kind = Kind::kEntry, .row = 5, .col = 27},
    {.kind = Kind::kEntry, .row = 5, .col = 28, .sel = Attr(kBlack, kWhite), .pic = kPicDate,
     .var = LastDate},
};
inline constexpr ScreenDef kDalyrptScreen{
    .rows = 7, .cols = 46, .attr = Attr(kYellow, kBlue), .elems = kDalyrptElems};
// clang-format on

enum DalyrptField : int { kLastDate = 2 };

// The date is the only setting: completing it prints.
inline constexpr ParamField kDalyrptFields[] = {
    {.field = kLastDate, .check = ParamCheck::kLastDate},
};
inline constexpr ParamScreenDef kDalyrpt{
    .screen = &kDalyrptScreen, .fields = kDalyrptFields, .print = DALYRPTPR};
static_assert(ParamScreenSound(kDalyrpt));

}  // namespace

void DALYRPT(Context& ctx) { RunParamScreen(ctx, kDalyrpt); }

std::span<const NamedScreen> DailyReportScreens() {
  static constexpr NamedScreen kScreens[] = {{.name = "DALYRPT", .screen = &kDalyrptScreen}};
  return kScreens;
}

}  // namespace tolva
