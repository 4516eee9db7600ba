// Payment entries: the table PAYMTS over PAYMNTS.DAT by customer number and
// date, and the payment form UPDPMTS behind it. Entering a payment changes
// no receivable; the posting run applies the entries later.
#include "context/context.h"
#include "context/record_vars.h"
#include "maintenance/browse_table.h"
#include "maintenance/maintenance.h"
#include "maintenance/screens.h"
#include "maintenance/update_form.h"

namespace tolva {
namespace {

using namespace record_vars;

// Describes a browsing list and an entry form as constant data, which the shared RunTable and
// RunForm carry out. Both work on the one record buffer ctx.PAY: the list draws its lines from it,
// and the form's fields edit it in place. The list names the form as its update form, and the form
// sends its fields through a handler that checks dates and amounts against a rule table and looks
// up customers and descriptions in their own files. Compile-time checks tie the field numbers and
// the lookups to the screen and the rules.
struct PaymtsLocals : TableLocals {};
// A type of its own, though it adds nothing to FormLocals, because the form asks ctx.locals for
// its state by type.
struct UpdpmtsLocals : FormLocals {};

// Returns the base type, so the function fits the table definition's locals member and also serves
// the locator and bar elements below.
TableLocals& PaymtsState(Context& c) { return c.locals.Get<PaymtsLocals>(); }
// The repeat and the bar both bind to this one index, so the record fields are drawn on the same
// line as the bar.
Var PaymtsBar(Context& c) { return Var(PaymtsState(c).BAR_INDEX); }

constexpr int kBlackOnWhite = Attr(kBlack, kWhite);

// The repeat covers the six elements after it, the bar and five record fields, over 18 lines from
// row 5 to row 22. An element added to the line needs the count raised as well. The bar's 67
// columns run from 4 to 70, from the customer number to the end of the amount.
inline constexpr Elem kPaymtsElems[] = {
    {.kind = Kind::kArea, .row = 2, .col = 26, .rows = 1, .cols = 24,
     .color = Attr(kYellow, kRed)},
    {.kind = Kind::kArea, .row = 5, .col = 3, .rows = 18, .cols = 68, .color = kBlackOnWhite},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 23, .cols = 72, .color = Attr(kBlack, kRed),
     .dividers = {4, 0}},
    {.kind = Kind::kText, .row = 2, .col = 29, .text = "ACCOUNT PAYMENTS"},
    {.kind = Kind::kText, .row = 3, .col = 4, .text = "NO."},
    {.kind = Kind::kText, .row = 3, .col = 12, .text = "DATE"},
    {.kind = Kind::kText, .row = 3, .col = 19, .text = "NAME"},
    {.kind = Kind::kText, .row = 3, .col = 45, .text = "DESC"},
    {.kind = Kind::kText, .row = 3, .col = 64, .text = "AMOUNT"},
    {.kind = Kind::kDisplay, .row = 2, .col = 4, .color = kBlackOnWhite,
     .pic = Picture::String(5), .var = [](Context& c) { return Var(PaymtsState(c).LOCATOR); },
     .tag = kLocatorTag},
    {.kind = Kind::kEntry, .row = 2, .col = 9},
    {.kind = Kind::kEntry, .row = 2, .col = 9},
    {.kind = Kind::kRepeat, .var = PaymtsBar, .down = 18, .count = 6},
    {.kind = Kind::kBar, .row = 5, .col = 4, .rows = 1, .cols = 67, .var = PaymtsBar,
     .back = kPrevField},
    {.kind = Kind::kDisplay, .row = 5, .col = 4, .pic = Picture::String(5),
     .var = PayCusno, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 10, .pic = kPicDate,
     .var = PayDate, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 19, .pic = Picture::String(25),
     .var = PayPmtacct, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 45, .pic = Picture::String(14),
     .var = PayDesc, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 60, .pic = kPicAmount,
     .var = PayPmtamt, .tag = kRowTag},
};

// The size must agree with the box: 4 rows of heading, 18 of list and 1 of frame make 23. A longer
// list changes this, the box, the area and the repeat together.
inline constexpr ScreenDef kPaymtsScreen{.rows = 23, .cols = 72, .attr = Attr(kLightCyan, kRed),
                                         .elems = kPaymtsElems};

inline constexpr TableDef kPaymts{
    .screen = &kPaymtsScreen,
    .file = FileId::PAY,
    .key = KeyId::PAY_PYACCTNDX,
    .locals = PaymtsState,
    .update_form = UPDPMTS,
    .store_locator = [](Context& c, std::string_view text) {
      // The locator text goes into the customer number alone; the date, the other part of the key,
      // is not set here.
      StoreLocatorText(c.PAY.CUSNO, text);
    },
};

// Ties the description's display element to the two places that redraw it, the form's before_pass
// and the description lookup.
constexpr int kDescTag = 11;
constexpr int kEditing = Attr(kBlack, kWhite);

// The payment form's rules: the account name comes from the customer, the
// description from the descriptions' pick list.
inline constexpr FieldRule kUpdpmtsRules[] = {
    {.kind = RuleKind::kRequired, .field = "DATE"},
    {.kind = RuleKind::kUpper, .field = "CUSNO"},
    {.kind = RuleKind::kRequired, .field = "CUSNO"},
    {.kind = RuleKind::kCopied, .field = "PMTACCT", .key = KeyId::CUS_CUSNAMNDX,
     .file = FileId::CUS, .by = "CUSNO", .source = "NAME"},
    {.kind = RuleKind::kOnFile, .field = "DESC", .key = KeyId::DES_DESCNDX, .file = FileId::DES},
    {.kind = RuleKind::kRequired, .field = "PMTAMT"},
};
// The handler calls the lookups without passing them the rule table, so these two checks keep
// rules and handler in step: dropping either rule stops the build.
static_assert(HasRule(kUpdpmtsRules, RuleKind::kCopied, "PMTACCT"), "CustomerLookup fills it");
static_assert(HasRule(kUpdpmtsRules, RuleKind::kOnFile, "DESC"), "DescriptionLookup picks it");

// Entries and the pause are numbered as fields, while texts and displays are not, so the
// description's display can stand ahead of them without shifting a number. The description entry
// has no picture; its text is shown by that display.
inline constexpr Elem kUpdpmtsElems[] = {
    {.kind = Kind::kArea, .row = 2, .col = 11, .rows = 1, .cols = 21,
     .color = Attr(kYellow, kBrown)},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 10, .cols = 39,
     .color = Attr(kBlack, kBrown), .dividers = {4, 0}},
    {.kind = Kind::kText, .row = 2, .col = 12, .text = "CUSTOMER PAYMENTS"},
    {.kind = Kind::kDisplay, .row = 3, .col = 6, .mods = kBright, .pic = Picture::String(30),
     .var = [](Context& c) { return Var(c.MESSAGE); }, .tag = kMessageTag},
    {.kind = Kind::kText, .row = 5, .col = 4, .text = "Date"},
    {.kind = Kind::kText, .row = 6, .col = 4, .text = "Acct No."},
    {.kind = Kind::kText, .row = 7, .col = 4, .text = "Desc"},
    {.kind = Kind::kText, .row = 8, .col = 4, .text = "Amount"},
    {.kind = Kind::kDisplay, .row = 7, .col = 13, .pic = Picture::String(14),
     .var = PayDesc, .tag = kDescTag},
    // 1: the placeholder on the message line
    {.kind = Kind::kEntry, .row = 3, .col = 36},
    // 2..5: the record
    {.kind = Kind::kEntry, .row = 5, .col = 13, .sel = kEditing, .pic = kPicDate,
     .var = PayDate},
    {.kind = Kind::kEntry, .row = 6, .col = 13, .sel = kEditing, .pic = Picture::String(5),
     .var = PayCusno, .flags = static_cast<uint8_t>(RuleFlags(kUpdpmtsRules, "CUSNO") | kLeft)},
    {.kind = Kind::kEntry, .row = 7, .col = 13,
     .var = PayDesc},
    {.kind = Kind::kEntry, .row = 8, .col = 13, .sel = kEditing, .pic = kPicAmount,
     .var = PayPmtamt, .flags = kInsert, .back = kPrevField},
    // 6: the write step; 7: the delete confirmation
    {.kind = Kind::kEntry, .row = 8, .col = 24},
    {.kind = Kind::kPause, .row = 8, .col = 24},
};

inline constexpr ScreenDef kUpdpmtsScreen{.rows = 10, .cols = 39, .attr = Attr(kLightCyan, kBrown),
                                          .elems = kUpdpmtsElems};

// The form's fields, numbered as kUpdpmtsElems orders them.
enum UpdpmtsField : int {
  kDate = 2,
  kCusno = 3,
  kDesc = 4,
  kAmount = 5,
  kWrite = 6,
  kConfirm = 7,
};
// An entry inserted ahead of the date would make the date field 3 while kDate stayed 2, and the
// handler would check the wrong field. These checks turn such a slip into a build error.
static_assert(FieldBinds(kUpdpmtsScreen, kDate, Kind::kEntry, PayDate));
static_assert(FieldBinds(kUpdpmtsScreen, kCusno, Kind::kEntry, PayCusno));
static_assert(FieldBinds(kUpdpmtsScreen, kDesc, Kind::kEntry, PayDesc));
static_assert(FieldBinds(kUpdpmtsScreen, kAmount, Kind::kEntry, PayPmtamt));
static_assert(IsPlaceholderField(kUpdpmtsScreen, kWrite));
static_assert(IsPauseField(kUpdpmtsScreen, kConfirm));

// Runs the check that belongs to the field just left. The placeholder, the write step and the
// delete confirmation have no check here and fall through to kNext.
Flow UpdpmtsHandler(Context& ctx, FormLocals& L, int field) {
  switch (field) {
    case kDate:
      return RuleCheck(ctx, L, FileId::PAY, kUpdpmtsRules, "DATE", kDate);
    case kCusno:
      // The account name has no field on this form; it is filled here together with the number.
      // With 00010 and 00020 on file, typing 00015 opens the customer table, and choosing 00020
      // sets both number and name.
      return CustomerLookup(ctx, L, ctx.PAY.CUSNO, ctx.PAY.PMTACCT, kCusno);
    case kDesc:
      // Without a choice, back to the customer number.
      return DescriptionLookup(ctx, L, ctx.PAY.DESC, kDesc, kCusno, kDescTag);
    case kAmount:
      // The required rule treats an amount of 0 as missing, so the entry is refused with a beep
      // and no record is written.
      return RuleCheck(ctx, L, FileId::PAY, kUpdpmtsRules, "PMTAMT", kAmount);
    default:
      return Flow::kNext;
  }
}

inline constexpr FormDef kUpdpmts{
    .name = "UPDPMTS",
    .screen = &kUpdpmtsScreen,
    .file = FileId::PAY,
    .write_field = kWrite,
    .confirm_field = kConfirm,
    .locals = [](Context& c) -> FormLocals& { return c.locals.Get<UpdpmtsLocals>(); },
    .defaults = [](Context& c) {
      // Only a new payment starts with today's date; a change or delete keeps the date already in
      // the record.
      if (c.REQUEST_MODE == kRequestAdd) c.PAY.DATE = c.screen.Today();
    },
    .before_pass = [](Context& c) { c.screen.ShowTag(kDescTag); },
    .handler = UpdpmtsHandler,
};

inline constexpr NamedScreen kScreens[] = {
    {.name = "PAYMTS", .screen = &kPaymtsScreen, .table = &kPaymts},
    {.name = "UPDPMTS", .screen = &kUpdpmtsScreen, .form = &kUpdpmts},
};

}  // namespace

void PAYMTS(Context& ctx) { RunTable(ctx, kPaymts); }
// A caller that opens the form directly sets REQUEST_MODE and the PAY buffer first, since the form
// reads both.
void UPDPMTS(Context& ctx) { RunForm(ctx, kUpdpmts); }

std::span<const NamedScreen> PaymentsScreens() { return kScreens; }
std::span<const FieldRule> PaymentRules() { return kUpdpmtsRules; }

}  // namespace tolva
