// Charges by date: the table CHGES over RECVABLE.DAT in date order, and the
// charge form UPDCHGES behind it (also behind the charges-by-account table
// and the single-account list).
#include "context/context.h"
#include "context/record_vars.h"
#include "maintenance/browse_table.h"
#include "maintenance/maintenance.h"
#include "maintenance/screens.h"
#include "maintenance/update_form.h"

namespace tolva {
namespace {

using namespace record_vars;

// Lists the charge records by date and edits them, mostly through constant data that shared
// runners interpret. RunTable takes the table definition, which names the screen, the key and the
// update form; RunForm takes the form definition with its per-field handler. Rows, locator and
// form entries work on the record in the context, REC. Rules, entry order and field numbers must
// agree, and compile-time checks tie them together.
struct ChgesLocals : TableLocals {};
struct UpdchgesLocals : FormLocals {};

// Get picks the state by type, which is why the table has a struct of its own although it adds no
// member to TableLocals.
TableLocals& ChgesState(Context& c) { return c.locals.Get<ChgesLocals>(); }
Var ChgesBar(Context& c) { return Var(ChgesState(c).BAR_INDEX); }

constexpr int kBlackOnWhite = Attr(kBlack, kWhite);

// The repeat covers the seven elements after it, the bar and six displays, so another column needs
// a count of 8. Its 18 rows run from row 5 to row 22, just above the box's bottom edge on row 23.
// Two entries come before the bar, which makes it field 3.
inline constexpr Elem kChgesElems[] = {
    {.kind = Kind::kArea, .row = 5, .col = 3, .rows = 18, .cols = 76, .color = kBlackOnWhite},
    {.kind = Kind::kArea, .row = 2, .col = 30, .rows = 1, .cols = 22,
     .color = Attr(kLightCyan, kMagenta)},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 23, .cols = 80,
     .color = Attr(kBrightWhite, kMagenta), .dividers = {4, 0}},
    {.kind = Kind::kText, .row = 2, .col = 33, .text = "CHARGES BY DATE"},
    {.kind = Kind::kText, .row = 3, .col = 4, .text = "DATE"},
    {.kind = Kind::kText, .row = 3, .col = 13, .text = "NO."},
    {.kind = Kind::kText, .row = 3, .col = 19, .text = "NAME"},
    {.kind = Kind::kText, .row = 3, .col = 45, .text = "REF"},
    {.kind = Kind::kText, .row = 3, .col = 54, .text = "DESC"},
    {.kind = Kind::kText, .row = 3, .col = 72, .text = "AMOUNT"},
    {.kind = Kind::kDisplay, .row = 2, .col = 4, .color = kBlackOnWhite,
     .pic = Picture::String(8), .var = [](Context& c) { return Var(ChgesState(c).LOCATOR); },
     .tag = kLocatorTag},
    {.kind = Kind::kEntry, .row = 2, .col = 12},
    {.kind = Kind::kEntry, .row = 2, .col = 12},
    {.kind = Kind::kRepeat, .var = ChgesBar, .down = 18, .count = 7},
    {.kind = Kind::kBar, .row = 5, .col = 4, .rows = 1, .cols = 75, .var = ChgesBar,
     .back = kPrevField},
    {.kind = Kind::kDisplay, .row = 5, .col = 4, .pic = kPicDate,
     .var = RecDate, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 13, .pic = Picture::String(5),
     .var = RecCusno, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 19, .pic = Picture::String(25),
     .var = RecAcct, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 45, .pic = Picture::String(8),
     .var = RecRef, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 54, .pic = Picture::String(14),
     .var = RecDesc, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 68, .pic = kPicAmount,
     .var = RecAmount, .tag = kRowTag},
};

inline constexpr ScreenDef kChgesScreen{.rows = 23, .cols = 80, .attr = Attr(kYellow, kMagenta),
                                        .elems = kChgesElems};

// The key and the locator belong together: the typed text is stored as REC.DATE, the field this
// key orders by, so another key would need another store_locator.
inline constexpr TableDef kChges{
    .screen = &kChgesScreen,
    .file = FileId::REC,
    .key = KeyId::REC_TRANDATNDX,
    .locals = ChgesState,
    .update_form = UPDCHGES,
    .store_locator = [](Context& c, std::string_view text) {
      StoreLocatorDate(c, c.REC.DATE, text);
    },
};

// Links the description display with before_pass and DescriptionLookup, which both use this tag.
// It has to differ from kMessageTag, the screen's other tag.
constexpr int kDescTag = 11;
constexpr int kEditing = Attr(kBlack, kWhite);

// The charge form's rules: the account name comes from the customer, the
// description from the descriptions' pick list.
inline constexpr FieldRule kUpdchgesRules[] = {
    {.kind = RuleKind::kRequired, .field = "DATE"},
    {.kind = RuleKind::kUpper, .field = "CUSNO"},
    {.kind = RuleKind::kRequired, .field = "CUSNO"},
    {.kind = RuleKind::kCopied, .field = "ACCT", .key = KeyId::CUS_CUSNAMNDX,
     .file = FileId::CUS, .by = "CUSNO", .source = "NAME"},
    {.kind = RuleKind::kOnFile, .field = "DESC", .key = KeyId::DES_DESCNDX, .file = FileId::DES},
    {.kind = RuleKind::kRequired, .field = "AMOUNT"},
};
// CustomerLookup and DescriptionLookup are not handed the rule list as RuleCheck is. Dropping
// either rule while the handler still relies on the lookup stops the build here.
static_assert(HasRule(kUpdchgesRules, RuleKind::kCopied, "ACCT"), "CustomerLookup fills it");
static_assert(HasRule(kUpdchgesRules, RuleKind::kOnFile, "DESC"), "DescriptionLookup picks it");

// Entry 5 has no picture: the display at the same spot, row 8 column 14, shows the description,
// and the text comes from the pick list. For CUSNO, RuleFlags finds the kUpper rule and kLeft is
// added to it. ACCT has no entry because it is copied from the customer.
inline constexpr Elem kUpdchgesElems[] = {
    {.kind = Kind::kArea, .row = 2, .col = 16, .rows = 1, .cols = 15,
     .color = Attr(kLightGreen, kRed)},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 11, .cols = 42, .color = Attr(kBlack, kRed),
     .dividers = {4, 0}},
    {.kind = Kind::kText, .row = 2, .col = 19, .text = "CHARGES"},
    {.kind = Kind::kDisplay, .row = 3, .col = 7, .mods = kBright, .pic = Picture::String(30),
     .var = [](Context& c) { return Var(c.MESSAGE); }, .tag = kMessageTag},
    {.kind = Kind::kText, .row = 5, .col = 4, .text = "Date"},
    {.kind = Kind::kText, .row = 6, .col = 4, .text = "Acct No."},
    {.kind = Kind::kText, .row = 7, .col = 4, .text = "Ref"},
    {.kind = Kind::kText, .row = 8, .col = 4, .text = "Desc"},
    {.kind = Kind::kText, .row = 9, .col = 4, .text = "Amount"},
    {.kind = Kind::kDisplay, .row = 8, .col = 14, .pic = Picture::String(14),
     .var = RecDesc, .tag = kDescTag},
    // 1: the placeholder on the message line
    {.kind = Kind::kEntry, .row = 3, .col = 37},
    // 2..6: the record
    {.kind = Kind::kEntry, .row = 5, .col = 14, .sel = kEditing, .pic = kPicDate,
     .var = RecDate},
    {.kind = Kind::kEntry, .row = 6, .col = 14, .sel = kEditing, .pic = Picture::String(5),
     .var = RecCusno, .flags = static_cast<uint8_t>(RuleFlags(kUpdchgesRules, "CUSNO") | kLeft)},
    {.kind = Kind::kEntry, .row = 7, .col = 14, .color = Attr(kLightCyan, kRed), .sel = kEditing,
     .pic = Picture::String(8), .var = RecRef,
     .flags = kLeft},
    {.kind = Kind::kEntry, .row = 8, .col = 14,
     .var = RecDesc},
    {.kind = Kind::kEntry, .row = 9, .col = 14, .sel = kEditing, .pic = kPicAmount,
     .var = RecAmount, .flags = kInsert, .back = kPrevField},
    // 7: the write step; 8: the delete confirmation
    {.kind = Kind::kEntry, .row = 9, .col = 25},
    {.kind = Kind::kPause, .row = 9, .col = 25},
};

inline constexpr ScreenDef kUpdchgesScreen{.rows = 11, .cols = 42, .attr = Attr(kLightCyan, kRed),
                                           .elems = kUpdchgesElems};

// The form's fields, numbered as kUpdchgesElems orders them.
enum UpdchgesField : int {
  // Fields count from 1, and only the entries and the pause count, not texts or displays. The
  // message line holds entry 1, so the date is 2.
  kDate = 2,
  kCusno = 3,
  kRef = 4,
  kDesc = 5,
  kAmount = 6,
  kWrite = 7,
  kConfirm = 8,
};
// One more entry after the reference would push the description to 6; field 5 would no longer bind
// RecDesc and the build would stop. kRef is checked too, since the description lookup goes back to
// it.
static_assert(FieldBinds(kUpdchgesScreen, kDate, Kind::kEntry, RecDate));
static_assert(FieldBinds(kUpdchgesScreen, kCusno, Kind::kEntry, RecCusno));
static_assert(FieldBinds(kUpdchgesScreen, kRef, Kind::kEntry, RecRef));
static_assert(FieldBinds(kUpdchgesScreen, kDesc, Kind::kEntry, RecDesc));
static_assert(FieldBinds(kUpdchgesScreen, kAmount, Kind::kEntry, RecAmount));
static_assert(IsPlaceholderField(kUpdchgesScreen, kWrite));
static_assert(IsPauseField(kUpdchgesScreen, kConfirm));

// Date and amount need only the rules, so RuleCheck decides. The other two need another file:
// CustomerLookup is given ACCT to fill along with CUSNO, and DescriptionLookup gets DESC for the
// choice.
Flow UpdchgesHandler(Context& ctx, FormLocals& L, int field) {
  switch (field) {
    case kDate:
      return RuleCheck(ctx, L, FileId::REC, kUpdchgesRules, "DATE", kDate);
    case kCusno:
      return CustomerLookup(ctx, L, ctx.REC.CUSNO, ctx.REC.ACCT, kCusno);
    case kDesc:
      // Without a choice, back to the reference.
      return DescriptionLookup(ctx, L, ctx.REC.DESC, kDesc, kRef, kDescTag);
    case kAmount:
      return RuleCheck(ctx, L, FileId::REC, kUpdchgesRules, "AMOUNT", kAmount);
    default:
      return Flow::kNext;
  }
}

inline constexpr FormDef kUpdchges{
    .name = "UPDCHGES",
    .screen = &kUpdchgesScreen,
    .file = FileId::REC,
    .write_field = kWrite,
    .confirm_field = kConfirm,
    .locals = [](Context& c) -> FormLocals& { return c.locals.Get<UpdchgesLocals>(); },
    .defaults = [](Context& c) {
      // Only an add request gets today's date; in any other mode the record's date stays as it is.
      if (c.REQUEST_MODE == kRequestAdd) c.REC.DATE = c.screen.Today();
    },
    .before_pass = [](Context& c) { c.screen.ShowTag(kDescTag); },
    .handler = UpdchgesHandler,
};

inline constexpr NamedScreen kScreens[] = {
    {.name = "CHGES", .screen = &kChgesScreen, .table = &kChges},
    {.name = "UPDCHGES", .screen = &kUpdchgesScreen, .form = &kUpdchges},
};

}  // namespace

void CHGES(Context& ctx) { RunTable(ctx, kChges); }
void UPDCHGES(Context& ctx) { RunForm(ctx, kUpdchges); }

std::span<const NamedScreen> ChargesScreens() { return kScreens; }
// FieldRulesOf returns this list for FileId::REC, so a rule changed for the form also changes how
// import checks charge rows.
std::span<const FieldRule> ChargeRules() { return kUpdchgesRules; }

}  // namespace tolva
