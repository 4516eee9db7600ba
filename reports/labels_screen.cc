// PRLABELS: asks the operator to load label stock, then prints the labels.
#include "context/context.h"
#include "reports/parameter_screen.h"
#include "reports/reports.h"
#include "reports/screens.h"

namespace tolva {
namespace {

using namespace record_vars;

// clang-format off
inline constexpr Elem kPrlabelsElems[] = {
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 8, .cols = 50,
     .color = Attr(kBrightWhite, kRed), .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 19, .text = "CUSTOMER LABELS"},
    {.kind = Kind::kText, .row = 5, .col = 6, .text = "Place LABELS in printer and press ENTER"},
    {.kind = Kind::kText, .row = 6, .col = 6, .text = "when ready."},
    {.kind = Kind::kEntry, .row = 6, .col = 18},
    {.kind = Kind::kEntry, .row = 6, .col = 19, .pic = Picture::String(1), .var = Reply},
};
inline constexpr ScreenDef kPrlabelsScreen{
    .rows = 8, .cols = 50, .attr = Attr(kYellow, kRed), .elems = kPrlabelsElems};
// clang-format on

// Nothing is checked: the one field only waits for Enter, and whatever was
// typed in it, blank included, prints.
inline constexpr ParamScreenDef kPrlabels{
    .screen = &kPrlabelsScreen, .fields = {}, .print = PRTLABELS};
static_assert(ParamScreenSound(kPrlabels));

}  // namespace

void PRLABELS(Context& ctx) { RunParamScreen(ctx, kPrlabels); }

std::span<const NamedScreen> LabelsScreens() {
  static constexpr NamedScreen kScreens[] = {{.name = "PRLABELS", .screen = &kPrlabelsScreen}};
  return kScreens;
}

}  // namespace tolva
