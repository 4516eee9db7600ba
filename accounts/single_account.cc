// SNGLACCT: the account-number form in front of the single-account list.
#include "accounts/single_account.h"

#include "accounts/accounts.h"
#include "accounts/screens.h"
#include "context/context.h"
#include "context/record_vars.h"
#include "maintenance/maintenance.h"
#include "maintenance/pick_list.h"
#include "platform/key_codes.h"
#include "screen/input_loop.h"

namespace tolva {
namespace {

using namespace record_vars;

inline constexpr Elem kSnglacctElems[] = {
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 7, .cols = 44, .color = Attr(kBlack, kCyan),
     .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 16, .text = "SINGLE ACCOUNT"},
    {.kind = Kind::kText, .row = 5, .col = 12, .text = "Account Number:"},
    {.kind = Kind::kEntry, .row = 5, .col = 27},
    {.kind = Kind::kEntry, .row = 5, .col = 29, .sel = Attr(kBlack, kWhite),
     .pic = Picture::String(5), .var = AccountNumber, .flags = kUpper | kLeft},
    {.kind = Kind::kEntry, .row = 5, .col = 34},
};

inline constexpr ScreenDef kSnglacctScreen{.rows = 7, .cols = 44, .attr = Attr(kYellow, kCyan),
                                           .elems = kSnglacctElems};

// The form's fields, numbered as kSnglacctElems orders them.
enum SnglacctField : int {
  kEscape = 1,  // leaves the form when Esc reaches it
  kAccount = 2,
  kList = 3,  // completing it opens the account's list
};
static_assert(IsPlaceholderField(kSnglacctScreen, kEscape));
static_assert(FieldBinds(kSnglacctScreen, kAccount, Kind::kEntry, AccountNumber));
static_assert(IsPlaceholderField(kSnglacctScreen, kList));

// The account number typed: a known customer stays in the CUS buffer; an
// unknown one opens the customer table to pick from, whose choice (or
// whatever it left in the buffer) becomes the account number.
void FindAccount(Context& ctx) {
  ctx.CUS.CUSNO = ctx.ACCOUNT_NUMBER;
  ctx.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
  if (ctx.files.ErrorCode() == 0) return;
  int32_t saved_request = 0;
  const bool chosen = PickFromTable(ctx, MMACTS, &saved_request);
  ctx.ACCOUNT_NUMBER = ctx.CUS.CUSNO;
  ctx.screen.DisplayFields(kAccount);
  // Not a rejection: after Ctrl-Enter the list still opens.
  if (!chosen) ctx.screen.SelectField(kAccount);
}

}  // namespace

void SNGLACCT(Context& ctx) {
  Screen& s = ctx.screen;
  InputLoopDef loop;
  loop.action = [&](int field) {
    switch (field) {
      case kEscape:
        return s.LastKey() == kKeyEsc ? Flow::kLeave : Flow::kNext;
      case kAccount:
        FindAccount(ctx);
        return Flow::kNext;
      case kList:
        ctx.REQUEST_MODE = kRequestChange;
        SGLACTABL(ctx);
        return Flow::kLeave;
      default:
        return Flow::kNext;
    }
  };
  RunScreenForm(s, kSnglacctScreen, loop);
}

std::span<const NamedScreen> SingleAccountScreens() {
  static constexpr NamedScreen kScreens[] = {{.name = "SNGLACCT", .screen = &kSnglacctScreen}};
  return kScreens;
}

}  // namespace tolva
