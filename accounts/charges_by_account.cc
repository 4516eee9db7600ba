// Charges by account: the table CHGACCT over RECVABLE.DAT in customer-number
// order, each customer's transactions oldest first. The twin of CHGES with
// a customer-number locator; the charge form UPDCHGES adds, changes and
// deletes. No totals, no balance.
#include "accounts/accounts.h"
#include "accounts/screens.h"
#include "context/context.h"
#include "context/record_vars.h"
#include "maintenance/browse_table.h"
#include "maintenance/maintenance.h"

namespace tolva {
namespace {

using namespace record_vars;

struct ChgacctLocals : TableLocals {};

TableLocals& ChgacctState(Context& c) { return c.locals.Get<ChgacctLocals>(); }
Var ChgacctBar(Context& c) { return Var(ChgacctState(c).BAR_INDEX); }

constexpr int kBlackOnWhite = Attr(kBlack, kWhite);

inline constexpr Elem kChgacctElems[] = {
    {.kind = Kind::kArea, .row = 5, .col = 3, .rows = 18, .cols = 76, .color = kBlackOnWhite},
    {.kind = Kind::kArea, .row = 2, .col = 29, .rows = 1, .cols = 24,
     .color = Attr(kYellow, kGreen)},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 23, .cols = 80,
     .color = Attr(kBlack, kGreen), .dividers = {4, 0}},
    {.kind = Kind::kText, .row = 2, .col = 32, .text = "CHARGES BY ACCOUNT"},
    {.kind = Kind::kText, .row = 3, .col = 4,
     .text = "NO.   NAME                        DATE   REF      DESC              AMOUNT"},
    {.kind = Kind::kDisplay, .row = 2, .col = 4, .color = kBlackOnWhite,
     .pic = Picture::String(5), .var = [](Context& c) { return Var(ChgacctState(c).LOCATOR); },
     .tag = kLocatorTag},
    {.kind = Kind::kEntry, .row = 2, .col = 9},
    {.kind = Kind::kEntry, .row = 2, .col = 9},
    {.kind = Kind::kRepeat, .var = ChgacctBar, .down = 18, .count = 7},
    {.kind = Kind::kBar, .row = 5, .col = 4, .rows = 1, .cols = 75, .var = ChgacctBar,
     .back = kPrevField},
    {.kind = Kind::kDisplay, .row = 5, .col = 4, .pic = Picture::String(5),
     .var = RecCusno, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 10, .pic = Picture::String(25),
     .var = RecAcct, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 36, .pic = kPicDate,
     .var = RecDate, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 45, .pic = Picture::String(8),
     .var = RecRef, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 54, .pic = Picture::String(14),
     .var = RecDesc, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 5, .col = 68, .pic = kPicAmount,
     .var = RecAmount, .tag = kRowTag},
};

inline constexpr ScreenDef kChgacctScreen{.rows = 23, .cols = 80, .attr = Attr(kLightCyan, kGreen),
                                          .elems = kChgacctElems};

// The date part of the key keeps what the buffer holds: zero after a page
// fill, the transaction just shown after a one-line scroll.
inline constexpr TableDef kChgacct{
    .screen = &kChgacctScreen,
    .file = FileId::REC,
    .key = KeyId::REC_TRANACTNDX,
    .locals = ChgacctState,
    .update_form = UPDCHGES,
    .store_locator = [](Context& c, std::string_view text) {
      StoreLocatorText(c.REC.CUSNO, text);
    },
};

inline constexpr NamedScreen kScreens[] = {
    {.name = "CHGACCT", .screen = &kChgacctScreen, .table = &kChgacct},
};

}  // namespace

void CHGACCT(Context& ctx) { RunTable(ctx, kChgacct); }

std::span<const NamedScreen> ChargesByAccountScreens() { return kScreens; }

}  // namespace tolva
