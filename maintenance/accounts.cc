// Customer accounts: the table MMACTS over CUSTMERS.DAT in customer-number
// order (also the pick list of the charge and payment forms and of the
// single-account inquiry), and the account form UPDACCTS behind it.
#include "context/context.h"
#include "context/record_vars.h"
#include "maintenance/browse_table.h"
#include "maintenance/maintenance.h"
#include "maintenance/screens.h"
#include "maintenance/update_form.h"

namespace tolva {
namespace {

using namespace record_vars;

struct MmactsLocals : TableLocals {};
struct UpdacctsLocals : FormLocals {
  Str<1> stored_interest;  // the flag as the form found it on opening
};

TableLocals& MmactsState(Context& c) { return c.locals.Get<MmactsLocals>(); }
Var MmactsBar(Context& c) { return Var(MmactsState(c).BAR_INDEX); }

constexpr int kBlackOnWhite = Attr(kBlack, kWhite);
constexpr int kOnGreen = Attr(kLightCyan, kGreen);
constexpr int kRedOnGreen = Attr(kRed, kGreen);

inline constexpr Elem kMmactsElems[] = {
    {.kind = Kind::kArea, .row = 4, .col = 4, .rows = 17, .cols = 36, .color = kBlackOnWhite},
    {.kind = Kind::kArea, .row = 2, .col = 11, .rows = 1, .cols = 29, .color = kOnGreen},
    {.kind = Kind::kArea, .row = 2, .col = 5, .rows = 1, .cols = 4, .color = kOnGreen},
    {.kind = Kind::kArea, .row = 4, .col = 37, .rows = 17, .cols = 2, .color = kRedOnGreen},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 21, .cols = 39, .color = kRedOnGreen,
     .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 17, .text = "CUSTOMERS"},
    {.kind = Kind::kDisplay, .row = 2, .col = 5, .color = kBlackOnWhite,
     .pic = Picture::String(5), .var = [](Context& c) { return Var(MmactsState(c).LOCATOR); },
     .tag = kLocatorTag},
    {.kind = Kind::kEntry, .row = 2, .col = 10},
    {.kind = Kind::kEntry, .row = 2, .col = 10},
    {.kind = Kind::kRepeat, .var = MmactsBar, .down = 17, .count = 3},
    {.kind = Kind::kBar, .row = 4, .col = 4, .rows = 1, .cols = 33, .var = MmactsBar,
     .back = kPrevField},
    {.kind = Kind::kDisplay, .row = 4, .col = 5, .pic = Picture::String(5),
     .var = CusCusno, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 4, .col = 11, .pic = Picture::String(25),
     .var = CusName, .tag = kRowTag},
};

inline constexpr ScreenDef kMmactsScreen{.rows = 21, .cols = 39, .attr = Attr(kBlack, kGreen),
                                         .elems = kMmactsElems};

inline constexpr TableDef kMmacts{
    .screen = &kMmactsScreen,
    .file = FileId::CUS,
    .key = KeyId::CUS_CUSNAMNDX,
    .locals = MmactsState,
    .update_form = UPDACCTS,
    .store_locator = [](Context& c, std::string_view text) {
      StoreLocatorText(c.CUS.CUSNO, text);
    },
};

constexpr int kEditing = Attr(kBlack, kWhite);

// The account form's rules. The interest flag has no field on the form: it
// is preset to N (see AccountKeyCheck for what is written in a change).
inline constexpr FieldRule kUpdacctsRules[] = {
    {.kind = RuleKind::kUpper, .field = "CUSNO"},
    {.kind = RuleKind::kRequired, .field = "CUSNO"},
    {.kind = RuleKind::kUnique, .field = "CUSNO", .key = KeyId::CUS_CUSNAMNDX},
    {.kind = RuleKind::kRequired, .field = "NAME"},
    {.kind = RuleKind::kUnique, .field = "NAME", .key = KeyId::CUS_NAMNDX},
    {.kind = RuleKind::kRequired, .field = "LABELS"},
    {.kind = RuleKind::kChoice, .field = "LABELS", .choices = kYesNo},
    {.kind = RuleKind::kChoice, .field = "INTEREST", .choices = kYesNo},
    {.kind = RuleKind::kPreset, .field = "INTEREST", .choices = std::span(kYesNo).subspan(1)},
};

inline constexpr Elem kUpdacctsElems[] = {
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 13, .cols = 53,
     .color = Attr(kBrightWhite, kBlue), .dividers = {4, 0}},
    {.kind = Kind::kText, .row = 2, .col = 20, .text = "CUSTOMER ACCOUNTS"},
    {.kind = Kind::kDisplay, .row = 3, .col = 13, .mods = kBright, .pic = Picture::String(30),
     .var = [](Context& c) { return Var(c.MESSAGE); }, .tag = kMessageTag},
    {.kind = Kind::kText, .row = 5, .col = 4, .text = "Number"},
    {.kind = Kind::kText, .row = 6, .col = 4, .text = "Name"},
    {.kind = Kind::kText, .row = 7, .col = 4, .text = "Address"},
    {.kind = Kind::kText, .row = 8, .col = 4, .text = "Address"},
    {.kind = Kind::kText, .row = 9, .col = 4, .text = "Phone"},
    {.kind = Kind::kText, .row = 10, .col = 4, .text = "Contacts"},
    {.kind = Kind::kText, .row = 11, .col = 4, .text = "Labels"},
    // 1: the placeholder on the message line
    {.kind = Kind::kEntry, .row = 3, .col = 43},
    // 2..8: the record
    {.kind = Kind::kEntry, .row = 5, .col = 15, .sel = kEditing, .pic = Picture::String(5),
     .var = CusCusno, .flags = static_cast<uint8_t>(RuleFlags(kUpdacctsRules, "CUSNO") | kLeft)},
    {.kind = Kind::kEntry, .row = 6, .col = 15, .sel = kEditing, .pic = Picture::String(25),
     .var = CusName, .flags = kLeft},
    {.kind = Kind::kEntry, .row = 7, .col = 15, .sel = kEditing, .pic = Picture::String(25),
     .var = CusAddr1, .flags = kLeft},
    {.kind = Kind::kEntry, .row = 8, .col = 15, .sel = kEditing, .pic = Picture::String(35),
     .var = CusAddr2, .flags = kLeft},
    {.kind = Kind::kEntry, .row = 9, .col = 15, .sel = kEditing, .pic = kPicPhone,
     .var = CusPhone},
    {.kind = Kind::kEntry, .row = 10, .col = 15, .sel = kEditing, .pic = Picture::String(25),
     .var = CusContacts, .flags = kLeft},
    // The labels choice: a menu that does not wrap, its variable taking the
    // chosen item's text.
    {.kind = Kind::kMenu, .row = 11, .col = 15,
     .var = CusLabels},
    {.kind = Kind::kItem, .row = 11, .col = 18, .text = RuleChoice(kUpdacctsRules, "LABELS", 0)},
    {.kind = Kind::kItem, .row = 11, .col = 20, .text = RuleChoice(kUpdacctsRules, "LABELS", 1)},
    // 9: the write step; 10: the delete confirmation
    {.kind = Kind::kEntry, .row = 11, .col = 21},
    {.kind = Kind::kPause, .row = 11, .col = 21},
};

inline constexpr ScreenDef kUpdacctsScreen{.rows = 13, .cols = 53, .attr = Attr(kYellow, kBlue),
                                           .elems = kUpdacctsElems};

// The form's fields, numbered as kUpdacctsElems orders them.
enum UpdacctsField : int {
  kCusno = 2,
  kName = 3,
  kLabels = 8,
  kWrite = 9,
  kConfirm = 10,
};
static_assert(FieldBinds(kUpdacctsScreen, kCusno, Kind::kEntry, CusCusno));
static_assert(FieldBinds(kUpdacctsScreen, kName, Kind::kEntry, CusName));
static_assert(FieldBinds(kUpdacctsScreen, kLabels, Kind::kMenu, CusLabels));
static_assert(IsPlaceholderField(kUpdacctsScreen, kWrite));
static_assert(IsPauseField(kUpdacctsScreen, kConfirm));

// The interest flag has no field on the form. What is written for it is
// what the account's uniqueness checks have always left there, once they
// read the record itself: the stored flag in a change, and in an add a
// blank one after a refused duplicate (the "N" set on opening otherwise).
Flow AccountKeyCheck(Context& ctx, FormLocals& L, const char* name, int field) {
  KeyValue found;
  Flow flow = RuleCheck(ctx, L, FileId::CUS, kUpdacctsRules, name, field, &found);
  if (found != KeyValue::kBlank && ctx.REQUEST_MODE == kRequestChange) {
    ctx.CUS.INTEREST = static_cast<UpdacctsLocals&>(L).stored_interest;
  } else if (found == KeyValue::kTaken && ctx.REQUEST_MODE == kRequestAdd) {
    ctx.CUS.INTEREST.Clear();
  }
  return flow;
}

Flow UpdacctsHandler(Context& ctx, FormLocals& L, int field) {
  switch (field) {
    case kCusno:
      return AccountKeyCheck(ctx, L, "CUSNO", kCusno);
    case kName:
      return AccountKeyCheck(ctx, L, "NAME", kName);
    case kLabels:
      // Blank only when the menu was never passed (Ctrl-Enter earlier).
      return RuleCheck(ctx, L, FileId::CUS, kUpdacctsRules, "LABELS", kLabels);
    default:
      return Flow::kNext;
  }
}

inline constexpr FormDef kUpdaccts{
    .name = "UPDACCTS",
    .screen = &kUpdacctsScreen,
    .file = FileId::CUS,
    .write_field = kWrite,
    .confirm_field = kConfirm,
    .locals = [](Context& c) -> FormLocals& { return c.locals.Get<UpdacctsLocals>(); },
    // In every mode; a change writes back the stored value (see
    // AccountKeyCheck).
    .defaults =
        [](Context& c) {
          c.locals.Get<UpdacctsLocals>().stored_interest = c.CUS.INTEREST;
          c.CUS.INTEREST = FindRule(kUpdacctsRules, RuleKind::kPreset, "INTEREST")->choices[0];
        },
    .handler = UpdacctsHandler,
};

inline constexpr NamedScreen kScreens[] = {
    {.name = "MMACTS", .screen = &kMmactsScreen, .table = &kMmacts},
    {.name = "UPDACCTS", .screen = &kUpdacctsScreen, .form = &kUpdaccts},
};

}  // namespace

void MMACTS(Context& ctx) { RunTable(ctx, kMmacts); }
void UPDACCTS(Context& ctx) { RunForm(ctx, kUpdaccts); }

std::span<const NamedScreen> AccountsScreens() { return kScreens; }
std::span<const FieldRule> AccountRules() { return kUpdacctsRules; }

}  // namespace tolva
