// Descriptions: the table DESCRFIL over DESCRPTS.DAT (also the pick list
// from which every charge and payment takes its description), and the
// description form UPDDESCR behind it.
#include "context/context.h"
#include "context/record_vars.h"
#include "maintenance/browse_table.h"
#include "maintenance/maintenance.h"
#include "maintenance/screens.h"
#include "maintenance/update_form.h"

namespace tolva {
namespace {

using namespace record_vars;

// Keeps the list of description texts: a one-column table to browse or pick from, and a one-field
// form to edit an entry. RunTable drives the table and RunForm the form, both over the DES record.
// The key DES_DESCNDX serves twice, ordering the rows and finding duplicates, and the form's one
// checked field comes before its write step.
struct DescrfilLocals : TableLocals {};
struct UpddescrLocals : FormLocals {};

TableLocals& DescrfilState(Context& c) { return c.locals.Get<DescrfilLocals>(); }
Var DescrfilBar(Context& c) { return Var(DescrfilState(c).BAR_INDEX); }

constexpr int kOnCyan = Attr(kLightCyan, kCyan);

// The second area recolours columns 26 and 27 of the first, so it has to come after it. The bar
// spans columns 7 to 22, one cell more on each side than the 14-character text at 8 to 21. The
// repeat's count of 2 is the bar and that text.
inline constexpr Elem kDescrfilElems[] = {
    {.kind = Kind::kArea, .row = 4, .col = 4, .rows = 17, .cols = 25,
     .color = Attr(kBlack, kWhite)},
    {.kind = Kind::kArea, .row = 4, .col = 26, .rows = 17, .cols = 2, .color = kOnCyan},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 21, .cols = 28, .color = kOnCyan,
     .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 9, .text = "DESCRIPTIONS"},
    // 1: the placeholder; 2: the bar (no locator)
    {.kind = Kind::kEntry, .row = 2, .col = 21},
    {.kind = Kind::kRepeat, .var = DescrfilBar, .down = 17, .count = 2},
    {.kind = Kind::kBar, .row = 4, .col = 7, .rows = 1, .cols = 16, .var = DescrfilBar,
     .back = kPrevField},
    {.kind = Kind::kDisplay, .row = 4, .col = 8, .pic = Picture::String(14),
     .var = DesDscrpt, .tag = kRowTag},
};

inline constexpr ScreenDef kDescrfilScreen{.rows = 21, .cols = 28, .attr = Attr(kYellow, kCyan),
                                           .elems = kDescrfilElems};

// No store_locator is given, in keeping with a screen that has no display tagged kLocatorTag; a
// locator would need both.
inline constexpr TableDef kDescrfil{
    .screen = &kDescrfilScreen,
    .file = FileId::DES,
    .key = KeyId::DES_DESCNDX,
    .locals = DescrfilState,
    .update_form = UPDDESCR,
};

// The description form's rule: one of a kind, never blank.
inline constexpr FieldRule kUpddescrRules[] = {
    {.kind = RuleKind::kRequired, .field = "DSCRPT"},
    {.kind = RuleKind::kUnique, .field = "DSCRPT", .key = KeyId::DES_DESCNDX},
};

// RuleFlags finds no kUpper rule for DSCRPT and returns 0, so the entry has kLeft alone. Dropping
// leading blanks lets the unique rule treat an indented SERVICE and a plain one as the same text.
// The write step sits at column 32, right after the 14 cells that start at 18.
inline constexpr Elem kUpddescrElems[] = {
    // The dot gives the description field its colour (the field takes the
    // colour under it).
    {.kind = Kind::kArea, .row = 5, .col = 18, .rows = 1, .cols = 1,
     .color = Attr(kBrightWhite, kRed)},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 6, .cols = 41, .color = Attr(kBlack, kRed),
     .dividers = {4, 0}},
    {.kind = Kind::kText, .row = 2, .col = 16, .text = "DESCRIPTIONS"},
    {.kind = Kind::kDisplay, .row = 3, .col = 7, .mods = kBright, .pic = Picture::String(30),
     .var = [](Context& c) { return Var(c.MESSAGE); }, .tag = kMessageTag},
    {.kind = Kind::kText, .row = 5, .col = 11, .text = "Desc:"},
    // 1: the placeholder on the message line; 2: the description
    {.kind = Kind::kEntry, .row = 3, .col = 37},
    {.kind = Kind::kEntry, .row = 5, .col = 18, .sel = Attr(kBlack, kWhite),
     .pic = Picture::String(14), .var = DesDscrpt,
     .flags = static_cast<uint8_t>(RuleFlags(kUpddescrRules, "DSCRPT") | kLeft)},
    // 3: the write step; 4: the delete confirmation
    {.kind = Kind::kEntry, .row = 5, .col = 32},
    {.kind = Kind::kPause, .row = 5, .col = 32},
};

inline constexpr ScreenDef kUpddescrScreen{.rows = 6, .cols = 41, .attr = Attr(kYellow, kRed),
                                           .elems = kUpddescrElems};

// The form's fields, numbered as kUpddescrElems orders them.
enum UpddescrField : int {
  kDscrpt = 2,
  kWrite = 3,
  kConfirm = 4,
};
// The write and confirm steps reach RunForm as plain numbers, so a shifted entry has to be caught
// here, at compile time.
static_assert(FieldBinds(kUpddescrScreen, kDscrpt, Kind::kEntry, DesDscrpt));
static_assert(IsPlaceholderField(kUpddescrScreen, kWrite));
static_assert(IsPauseField(kUpddescrScreen, kConfirm));

Flow UpddescrHandler(Context& ctx, FormLocals& L, int field) {
  // The message-line placeholder, the write step and the delete confirmation have nothing to
  // check.
  if (field != kDscrpt) return Flow::kNext;
  return RuleCheck(ctx, L, FileId::DES, kUpddescrRules, "DSCRPT", kDscrpt);
}

inline constexpr FormDef kUpddescr{
    .name = "UPDDESCR",
    .screen = &kUpddescrScreen,
    .file = FileId::DES,
    .write_field = kWrite,
    .confirm_field = kConfirm,
    .locals = [](Context& c) -> FormLocals& { return c.locals.Get<UpddescrLocals>(); },
    .handler = UpddescrHandler,
};

inline constexpr NamedScreen kScreens[] = {
    {.name = "DESCRFIL", .screen = &kDescrfilScreen, .table = &kDescrfil},
    {.name = "UPDDESCR", .screen = &kUpddescrScreen, .form = &kUpddescr},
};

}  // namespace

void DESCRFIL(Context& ctx) { RunTable(ctx, kDescrfil); }
void UPDDESCR(Context& ctx) { RunForm(ctx, kUpddescr); }

std::span<const NamedScreen> DescriptionsScreens() { return kScreens; }
// Charges refer to these texts through a kOnFile rule of their own; this list governs the
// description record itself, in the form and in import.
std::span<const FieldRule> DescriptionRules() { return kUpddescrRules; }

}  // namespace tolva
