// The five second-level menus. Each follows the menu pattern; their windows
// are placed by the default rule, next to the main-menu item that opened
// them.
#include "accounts/accounts.h"
#include "context/context.h"
#include "maintenance/maintenance.h"
#include "menus/menu.h"
#include "menus/menus.h"
#include "menus/screens.h"
#include "reports/reports.h"

namespace tolva {
namespace {

constexpr int kBlackOnWhite = Attr(kBlack, kWhite);

// Positions are 1-based and relative to the window: the box at row 1, column 1 has the window's
// own 12 by 38 size. The white panel covers rows 4-10 and columns 5-34, and the items lie inside
// it, with row 8 left empty to set Exit apart. The spaces around a label are part of the
// highlighted text, so they count in its width.
inline constexpr Elem kPmtMenuElems[] = {
    {.kind = Kind::kArea, .row = 4, .col = 5, .rows = 7, .cols = 30, .color = kBlackOnWhite},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 12, .cols = 38,
     .color = Attr(kBlack, kGreen), .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 12, .color = Attr(kYellow, kGreen),
     .text = "CUSTOMER PAYMENTS"},
    {.kind = Kind::kEntry, .row = 2, .col = 30},
    {.kind = Kind::kMenu, .row = 2, .col = 30, .flags = kWrap},
    {.kind = Kind::kItem, .row = 5, .col = 12, .color = kBlackOnWhite, .text = " Payment Entries "},
    {.kind = Kind::kItem, .row = 6, .col = 13, .color = kBlackOnWhite, .text = " List Payments "},
    {.kind = Kind::kItem, .row = 7, .col = 12, .color = kBlackOnWhite, .text = " Apply Payments "},
    {.kind = Kind::kItem, .row = 9, .col = 17, .color = kBlackOnWhite, .text = " Exit "},
};
// Gives a size but no position, which the placement rule supplies. The size still decides where
// the window ends: opened at row 12, its 12 rows reach row 23. A change here must also be made in
// the box element and in the corners that the menu test expects.
inline constexpr ScreenDef kPmtMenu{.rows = 12, .cols = 38, .attr = Attr(kYellow, kGreen),
                                    .elems = kPmtMenuElems};
// Matched to the kItem elements by order, so the two tables must have the same length and
// sequence: the third item, Apply Payments, runs APLYPMT. The null entry belongs to Exit, which
// runs nothing and goes back to the calling menu.
inline constexpr Procedure kPmtMenuItems[] = {PAYMTS, PMTLIST, APLYPMT, nullptr};

// The white area spans all 40 columns of rows 4-12, and two brown strips one column wide overlap
// it at columns 2 and 39. Two items start with D, so that letter moves between Daily Report and
// Detailed Period Report.
inline constexpr Elem kRptMenuElems[] = {
    {.kind = Kind::kArea, .row = 4, .col = 1, .rows = 9, .cols = 40, .color = kBlackOnWhite},
    {.kind = Kind::kArea, .row = 4, .col = 2, .rows = 9, .cols = 1, .color = Attr(kBlack, kBrown)},
    {.kind = Kind::kArea, .row = 4, .col = 39, .rows = 9, .cols = 1,
     .color = Attr(kBlack, kBrown)},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 12, .cols = 40,
     .color = Attr(kBlack, kBrown), .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 18, .color = Attr(kYellow, kBrown), .text = "REPORTS"},
    {.kind = Kind::kEntry, .row = 2, .col = 26},
    {.kind = Kind::kMenu, .row = 2, .col = 26, .flags = kWrap},
    {.kind = Kind::kItem, .row = 5, .col = 14, .text = " Daily Report "},
    {.kind = Kind::kItem, .row = 7, .col = 9, .text = " Detailed Period Report "},
    {.kind = Kind::kItem, .row = 8, .col = 9, .text = " Summary Period Report "},
    {.kind = Kind::kItem, .row = 10, .col = 18, .text = " Exit "},
};
inline constexpr ScreenDef kRptMenu{.rows = 12, .cols = 40, .attr = Attr(kYellow, kBrown),
                                    .elems = kRptMenuElems};
// The null entry is fourth because Exit is the fourth item; the empty rows 6 and 9 between the
// items do not count.
inline constexpr Procedure kRptMenuItems[] = {DALYRPT, DETPRDPRNT, SUMPRDPRNT, nullptr};

// The panel covers rows 4-9 and columns 5-33 of a window of 11 rows and 37 columns. Unlike those
// of the payments menu, these items name no colour of their own.
inline constexpr Elem kStmtMenuElems[] = {
    {.kind = Kind::kArea, .row = 4, .col = 5, .rows = 6, .cols = 29, .color = kBlackOnWhite},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 11, .cols = 37,
     .color = Attr(kBlack, kGreen), .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 15, .color = Attr(kLightCyan, kGreen),
     .text = "STATEMENTS"},
    {.kind = Kind::kEntry, .row = 2, .col = 26},
    {.kind = Kind::kMenu, .row = 2, .col = 26, .flags = kWrap},
    {.kind = Kind::kItem, .row = 5, .col = 13, .text = " Small Size "},
    {.kind = Kind::kItem, .row = 6, .col = 13, .text = " Letter Size "},
    {.kind = Kind::kItem, .row = 8, .col = 16, .text = " Exit "},
};
inline constexpr ScreenDef kStmtMenu{.rows = 11, .cols = 37, .attr = Attr(kLightCyan, kGreen),
                                     .elems = kStmtMenuElems};
inline constexpr Procedure kStmtMenuItems[] = {SMSTMT, LTRSTMT, nullptr};

// The title names no colour; the one-row area behind it, columns 4-23 of row 2, carries bright
// white on cyan, while the window itself is yellow on cyan. The 16 letters of the title fill
// columns 5-20 and so stay within that strip.
inline constexpr Elem kListMenuElems[] = {
    {.kind = Kind::kArea, .row = 2, .col = 4, .rows = 1, .cols = 20,
     .color = Attr(kBrightWhite, kCyan)},
    {.kind = Kind::kArea, .row = 4, .col = 4, .rows = 6, .cols = 18, .color = kBlackOnWhite},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 11, .cols = 24,
     .color = Attr(kBrown, kCyan), .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 5, .text = "CUSTOMER LISTING"},
    {.kind = Kind::kEntry, .row = 2, .col = 22},
    {.kind = Kind::kMenu, .row = 2, .col = 22, .flags = kWrap},
    {.kind = Kind::kItem, .row = 5, .col = 8, .text = " Accounts "},
    {.kind = Kind::kItem, .row = 6, .col = 9, .text = " Labels "},
    {.kind = Kind::kItem, .row = 8, .col = 10, .text = " Exit "},
};
inline constexpr ScreenDef kListMenu{.rows = 11, .cols = 24, .attr = Attr(kYellow, kCyan),
                                     .elems = kListMenuElems};
inline constexpr Procedure kListMenuItems[] = {LSTACCTS, PRLABELS, nullptr};

// The first two labels are both 16 characters long and start at column 8. The second trailing
// space of Print Listing makes up the difference, so the highlight keeps its width when it moves
// between them.
inline constexpr Elem kConamsElems[] = {
    {.kind = Kind::kArea, .row = 4, .col = 3, .rows = 6, .cols = 26, .color = kBlackOnWhite},
    {.kind = Kind::kArea, .row = 2, .col = 9, .rows = 1, .cols = 16,
     .color = Attr(kYellow, kGreen)},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 10, .cols = 30,
     .color = Attr(kGrey, kGreen), .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 9, .text = "COMPANY FORMATS"},
    {.kind = Kind::kEntry, .row = 2, .col = 26},
    {.kind = Kind::kMenu, .row = 2, .col = 26, .flags = kWrap},
    {.kind = Kind::kItem, .row = 5, .col = 8, .color = kBlackOnWhite, .text = " Format Entries "},
    {.kind = Kind::kItem, .row = 6, .col = 8, .color = kBlackOnWhite, .text = " Print Listing  "},
    {.kind = Kind::kItem, .row = 8, .col = 13, .color = kBlackOnWhite, .text = " Exit "},
};
inline constexpr ScreenDef kConams{.rows = 10, .cols = 30, .attr = Attr(kBrightWhite, kGreen),
                                   .elems = kConamsElems};
inline constexpr Procedure kConamsItems[] = {CONAMTABL, CONAMLIST, nullptr};

// Pairs each screen with the name of the procedure that shows it. The pointers lead to the same
// definitions that the procedures below pass to RunMenu, so a screen is described once; a new
// sub-menu needs a row here as well as its procedure.
inline constexpr NamedScreen kScreens[] = {
    {.name = "PMTMENU", .screen = &kPmtMenu},   {.name = "RPTMENU", .screen = &kRptMenu},
    {.name = "STMTMENU", .screen = &kStmtMenu}, {.name = "LISTMENU", .screen = &kListMenu},
    {.name = "CONAMS", .screen = &kConams},
};

}  // namespace

// The array has static storage, so the returned span stays valid for the whole run.
std::span<const NamedScreen> SubMenuScreens() { return kScreens; }

// Like the four below, it hands RunMenu a screen together with the item table written for it; a
// table from another menu would attach the wrong procedures to the labels. When RunMenu returns,
// control goes back to the caller.
void PMTMENU(Context& ctx) { RunMenu(ctx, {.screen = &kPmtMenu, .items = kPmtMenuItems}); }
void RPTMENU(Context& ctx) { RunMenu(ctx, {.screen = &kRptMenu, .items = kRptMenuItems}); }
void STMTMENU(Context& ctx) { RunMenu(ctx, {.screen = &kStmtMenu, .items = kStmtMenuItems}); }
void LISTMENU(Context& ctx) { RunMenu(ctx, {.screen = &kListMenu, .items = kListMenuItems}); }
void CONAMS(Context& ctx) { RunMenu(ctx, {.screen = &kConams, .items = kConamsItems}); }

}  // namespace tolva
