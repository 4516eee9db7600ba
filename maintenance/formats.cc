// Company formats: the table CONAMTABL over CONAME.DAT by format number
// (also the pick list of the letter-size statements), and the format form
// UPDCONAM behind it. A format is the letterhead those statements print.
#include "context/context.h"
#include "context/record_vars.h"
#include "maintenance/browse_table.h"
#include "maintenance/maintenance.h"
#include "maintenance/screens.h"
#include "maintenance/update_form.h"

namespace tolva {
namespace {

using namespace record_vars;

// Maintains the numbered letterhead records: a table of number and name to browse or pick from,
// and a form for the whole record. RunTable and RunForm interpret the two definitions over the CON
// record, and the table names UPDCONAM as its update form. Only the number is checked; the other
// entries are free text. The number's rules also set its entry flags, so a change to them alters
// both typing and checking.
struct ConamtablLocals : TableLocals {};
struct UpdconamLocals : FormLocals {};

TableLocals& ConamtablState(Context& c) { return c.locals.Get<ConamtablLocals>(); }
Var ConamtablBar(Context& c) { return Var(ConamtablState(c).BAR_INDEX); }

// The bar covers columns 3 to 45, the same as the white area: two cells of number from 3, a gap at
// 5, and 40 cells of name from 6. The repeat's count of 3 takes in the bar and both displays, and
// its 18 rows end at row 21, above the box's edge on row 22.
inline constexpr Elem kConamtablElems[] = {
    {.kind = Kind::kArea, .row = 4, .col = 3, .rows = 18, .cols = 43,
     .color = Attr(kBlack, kWhite)},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 22, .cols = 47, .color = Attr(kGrey, kCyan),
     .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 18, .text = "COMPANY FORMATS"},
    // 1: the placeholder; 2: the bar (no locator)
    {.kind = Kind::kEntry, .row = 2, .col = 33},
    {.kind = Kind::kRepeat, .var = ConamtablBar, .down = 18, .count = 3},
    {.kind = Kind::kBar, .row = 4, .col = 3, .rows = 1, .cols = 43, .var = ConamtablBar,
     .back = kPrevField},
    {.kind = Kind::kDisplay, .row = 4, .col = 3, .pic = Picture::String(2),
     .var = ConCono, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 4, .col = 6, .pic = Picture::String(40),
     .var = ConName, .tag = kRowTag},
};

inline constexpr ScreenDef kConamtablScreen{
    .rows = 22, .cols = 47, .attr = Attr(kLightRed, kCyan), .elems = kConamtablElems};

inline constexpr TableDef kConamtabl{
    .screen = &kConamtablScreen,
    .file = FileId::CON,
    .key = KeyId::CON_CONAM,
    .locals = ConamtablState,
    .update_form = UPDCONAM,
};

constexpr int kEditing = Attr(kBlack, kWhite);
constexpr int kOnBrown = Attr(kBrightWhite, kBrown);

// The format form's rules: the number typed in upper case, one of a kind.
inline constexpr FieldRule kUpdconamRules[] = {
    {.kind = RuleKind::kUpper, .field = "CONO"},
    {.kind = RuleKind::kRequired, .field = "CONO"},
    {.kind = RuleKind::kUnique, .field = "CONO", .key = KeyId::CON_CONAM},
};

// A number typed as a1 becomes A1, because RuleFlags turns the kUpper rule into an entry flag, and
// so it counts as a duplicate of an A1 on file. The write step at column 74 follows the 70 cells
// of the bottom comment, which start at 4; the message likewise ends at 53, just before the
// placeholder at 54.
inline constexpr Elem kUpdconamElems[] = {
    {.kind = Kind::kArea, .row = 2, .col = 24, .rows = 2, .cols = 30,
     .color = Attr(kLightGreen, kRed)},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 16, .cols = 76, .color = Attr(kGrey, kRed),
     .dividers = {4, 0}},
    {.kind = Kind::kText, .row = 2, .col = 33, .text = "FORMAT RECORD"},
    {.kind = Kind::kDisplay, .row = 3, .col = 24, .mods = kBright, .pic = Picture::String(30),
     .var = [](Context& c) { return Var(c.MESSAGE); }, .tag = kMessageTag},
    {.kind = Kind::kText, .row = 5, .col = 4, .text = "Number:"},
    {.kind = Kind::kText, .row = 6, .col = 4, .text = "Form Desc."},
    {.kind = Kind::kText, .row = 8, .col = 4, .text = "Name"},
    {.kind = Kind::kText, .row = 9, .col = 4, .text = "Address"},
    {.kind = Kind::kText, .row = 10, .col = 4, .text = "City, State"},
    {.kind = Kind::kText, .row = 11, .col = 4, .text = "Phone"},
    // 1: the placeholder on the message line
    {.kind = Kind::kEntry, .row = 3, .col = 54},
    // 2..9: the record; the telephone is free text here
    {.kind = Kind::kEntry, .row = 5, .col = 13, .color = Attr(kBrightWhite, kRed),
     .sel = kEditing, .pic = Picture::String(2), .var = ConCono,
     .flags = static_cast<uint8_t>(RuleFlags(kUpdconamRules, "CONO") | kLeft)},
    {.kind = Kind::kEntry, .row = 6, .col = 29, .color = kOnBrown, .sel = kEditing,
     .pic = Picture::String(20), .var = ConFormdsc},
    {.kind = Kind::kEntry, .row = 8, .col = 19, .color = kOnBrown, .sel = kEditing,
     .pic = Picture::String(40), .var = ConName},
    {.kind = Kind::kEntry, .row = 9, .col = 19, .color = kOnBrown, .sel = kEditing,
     .pic = Picture::String(40), .var = ConAddr1},
    {.kind = Kind::kEntry, .row = 10, .col = 19, .color = kOnBrown, .sel = kEditing,
     .pic = Picture::String(40), .var = ConAddr2},
    {.kind = Kind::kEntry, .row = 11, .col = 29, .color = kOnBrown, .sel = kEditing,
     .pic = Picture::String(20), .var = ConPhon},
    {.kind = Kind::kEntry, .row = 13, .col = 4, .color = kOnBrown, .sel = kEditing,
     .pic = Picture::String(70), .var = ConTopcomnt},
    {.kind = Kind::kEntry, .row = 15, .col = 4, .color = kOnBrown, .sel = kEditing,
     .pic = Picture::String(70), .var = ConBotcomnt},
    // 10: the write step; 11: the delete confirmation
    {.kind = Kind::kEntry, .row = 15, .col = 74},
    {.kind = Kind::kPause, .row = 15, .col = 74},
};

inline constexpr ScreenDef kUpdconamScreen{.rows = 16, .cols = 76, .attr = Attr(kYellow, kRed),
                                           .elems = kUpdconamElems};

// The form's fields, numbered as kUpdconamElems orders them.
enum UpdconamField : int {
  // The seven entries from 3 to 9 get no name because the handler has nothing to do for them, but
  // they still count: one more among them makes the write step 11 and the confirmation 12.
  kCono = 2,
  kWrite = 10,
  kConfirm = 11,
};
// If an entry were added and the numbers left alone, field 10 would be the bottom comment, which
// binds a value and is no placeholder, so the build would stop. Reordering fields 3 to 9 passes
// these checks and changes the order of typing.
static_assert(FieldBinds(kUpdconamScreen, kCono, Kind::kEntry, ConCono));
static_assert(IsPlaceholderField(kUpdconamScreen, kWrite));
static_assert(IsPauseField(kUpdconamScreen, kConfirm));

Flow UpdconamHandler(Context& ctx, FormLocals& L, int field) {
  if (field != kCono) return Flow::kNext;
  // The text CONO picks the rules out of the list, while kCono is the field's number on the
  // screen; both must mean the same entry.
  return RuleCheck(ctx, L, FileId::CON, kUpdconamRules, "CONO", kCono);
}

inline constexpr FormDef kUpdconam{
    .name = "UPDCONAM",
    .screen = &kUpdconamScreen,
    .file = FileId::CON,
    .write_field = kWrite,
    .confirm_field = kConfirm,
    .locals = [](Context& c) -> FormLocals& { return c.locals.Get<UpdconamLocals>(); },
    .handler = UpdconamHandler,
};

inline constexpr NamedScreen kScreens[] = {
    {.name = "CONAMTABL", .screen = &kConamtablScreen, .table = &kConamtabl},
    {.name = "UPDCONAM", .screen = &kUpdconamScreen, .form = &kUpdconam},
};

}  // namespace

void CONAMTABL(Context& ctx) { RunTable(ctx, kConamtabl); }
void UPDCONAM(Context& ctx) { RunForm(ctx, kUpdconam); }

std::span<const NamedScreen> FormatsScreens() { return kScreens; }
// FieldRulesOf hands this list out for FileId::CON, so import holds format rows to the same
// upper-case, required and unique rules.
std::span<const FieldRule> FormatRules() { return kUpdconamRules; }

}  // namespace tolva
