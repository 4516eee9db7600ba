// The main menu and the title screen shown over it at start.
#include "accounts/accounts.h"
#include "context/context.h"
#include "context/record_vars.h"
#include "maintenance/maintenance.h"
#include "menus/menu.h"
#include "menus/menus.h"
#include "menus/screens.h"
#include "platform/key_codes.h"
#include "screen/input_loop.h"

namespace tolva {
namespace {

using namespace record_vars;

constexpr int kOnBlue = Attr(kYellow, kBlue);
constexpr int kBlackOnWhite = Attr(kBlack, kWhite);

// The first kEntry is field 1 and the kMenu is field 2, the numbers RunMenu tests for. Items count
// in the order listed, not by row, so the gaps at rows 11 and 17 use up no number. Item columns
// centre the text in the 44-column window: " Payments " is 10 wide, and (44 - 10) / 2 + 1 = 18.
inline constexpr Elem kMainMenuElems[] = {
    {.kind = Kind::kArea, .row = 4, .col = 17, .rows = 1, .cols = 13, .color = kOnBlue},
    {.kind = Kind::kArea, .row = 3, .col = 19, .rows = 1, .cols = 9,
     .color = Attr(kLightCyan, kBlue)},
    {.kind = Kind::kArea, .row = 6, .col = 1, .rows = 11, .cols = 44, .color = kBlackOnWhite},
    {.kind = Kind::kArea, .row = 6, .col = 2, .rows = 10, .cols = 2, .color = kOnBlue},
    {.kind = Kind::kArea, .row = 6, .col = 42, .rows = 10, .cols = 2, .color = kOnBlue},
    {.kind = Kind::kArea, .row = 16, .col = 2, .rows = 1, .cols = 42, .color = kOnBlue},
    {.kind = Kind::kArea, .row = 5, .col = 4, .rows = 15, .cols = 38, .color = kBlackOnWhite},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 20, .cols = 44, .color = kOnBlue,
     .dividers = {4, 0}},
    {.kind = Kind::kText, .row = 2, .col = 20, .text = "TOL-VA"},
    {.kind = Kind::kText, .row = 3, .col = 19, .text = "MAIN MENU"},
    {.kind = Kind::kEntry, .row = 3, .col = 28},
    {.kind = Kind::kMenu, .row = 3, .col = 28, .flags = kWrap},
    {.kind = Kind::kItem, .row = 6, .col = 14, .text = " Charges by Date "},
    {.kind = Kind::kItem, .row = 7, .col = 13, .text = " Charges by Account "},
    {.kind = Kind::kItem, .row = 8, .col = 18, .color = kBlackOnWhite, .text = " Payments "},
    {.kind = Kind::kItem, .row = 9, .col = 18, .text = " Reports "},
    {.kind = Kind::kItem, .row = 10, .col = 17, .text = " Statements "},
    {.kind = Kind::kItem, .row = 12, .col = 15, .text = " Single Account "},
    {.kind = Kind::kItem, .row = 13, .col = 18, .text = " Accounts "},
    {.kind = Kind::kItem, .row = 14, .col = 13, .text = " Customer Listings "},
    {.kind = Kind::kItem, .row = 15, .col = 16, .text = " Descriptions "},
    {.kind = Kind::kItem, .row = 16, .col = 16, .color = kBlackOnWhite, .text = " Company Name "},
    {.kind = Kind::kItem, .row = 18, .col = 20, .text = " Quit "},
};

inline constexpr ScreenDef kMainMenu{
    .rows = 20, .cols = 44, .attr = Attr(kWhite, kBlue), .at_row = 4, .at_col = 19,
    .elems = kMainMenuElems};

// Must stay in step with the kItem order above, since RunMenu calls entry item - 1. " Single
// Account " is the sixth item and gets index 5, SNGLACCT; " Quit " is the eleventh and gets the
// nullptr that closes the menu.
inline constexpr Procedure kMainMenuItems[] = {
    CHGES, CHGACCT, PMTMENU, RPTMENU, STMTMENU, SNGLACCT,
    MMACTS, LISTMENU, DESCRFIL, CONAMS, nullptr,
};

// The logo: "TOL-VA" in full (DB), upper-half (DF) and lower-half (DC)
// blocks. Each row is drawn as three texts so that its second column
// takes the colour of the blinking area under it.
inline constexpr std::string_view kLogo3[] = {"\xDF", "\xDF",
    "\xDB\xDF\xDF \xDB\xDF\xDF\xDF\xDB \xDB           \xDB   \xDB \xDC\xDF\xDF\xDF\xDC"};
// The third text of each row is 33 cells wide, which keeps the letters in line: the V has its arms
// at cells 23 and 27 in the top row and its foot at cell 25 in the bottom one. A hex escape
// swallows hex digits typed straight after it, so keep a blank, a backslash or the closing quote
// there.
inline constexpr std::string_view kLogo4[] = {" ", " ",
    "\xDB   \xDB   \xDB \xDB      \xDF\xDF\xDF  \xDF\xDC \xDC\xDF \xDB\xDF\xDF\xDF\xDB"};
inline constexpr std::string_view kLogo5[] = {" ", " ",
    "\xDF   \xDF\xDF\xDF\xDF\xDF \xDF\xDF\xDF\xDF\xDF         \xDF   \xDF   \xDF"};

// 0x80 is the blink bit of a text-mode attribute. Its area covers column 23 of the three logo
// rows, but only row 3 has a block there, so a single cell of the T's bar blinks. The prompt is 26
// characters from column 27, which puts the reply field right behind it at 53.
inline constexpr Elem kTitleElems[] = {
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 23, .cols = 78,
     .color = Attr(kBlack, kBlue)},
    {.kind = Kind::kArea, .row = 3, .col = 23, .rows = 3, .cols = 1,
     .color = Attr(kYellow, kBlue) | 0x80},
    {.kind = Kind::kText, .row = 3, .col = 22, .text = kLogo3[0]},
    {.kind = Kind::kText, .row = 3, .col = 23, .text = kLogo3[1]},
    {.kind = Kind::kText, .row = 3, .col = 24, .text = kLogo3[2]},
    {.kind = Kind::kText, .row = 4, .col = 22, .text = kLogo4[0]},
    {.kind = Kind::kText, .row = 4, .col = 23, .text = kLogo4[1]},
    {.kind = Kind::kText, .row = 4, .col = 24, .text = kLogo4[2]},
    {.kind = Kind::kText, .row = 5, .col = 22, .text = kLogo5[0]},
    {.kind = Kind::kText, .row = 5, .col = 23, .text = kLogo5[1]},
    {.kind = Kind::kText, .row = 5, .col = 24, .text = kLogo5[2]},
    {.kind = Kind::kText, .row = 6, .col = 28, .text = "ACCOUNTS RECEIVABLE PROGRAM"},
    {.kind = Kind::kText, .row = 8, .col = 36, .text = "Version 1.1"},
    {.kind = Kind::kText, .row = 21, .col = 27, .color = kOnBlue,
     .text = "Press ENTER to continue..."},
    {.kind = Kind::kEntry, .row = 21, .col = 53},
    {.kind = Kind::kEntry, .row = 21, .col = 53, .color = kOnBlue, .sel = kOnBlue,
     .pic = Picture::String(1), .var = Reply, .flags = kLeft},
    {.kind = Kind::kEntry, .row = 21, .col = 54},
};

inline constexpr ScreenDef kTitle{.rows = 23, .cols = 78, .attr = kOnBlue,
                                  .elems = kTitleElems};

// The title screen's fields, numbered as kTitleElems orders them.
enum TitleField : int {
  kEscape = 1,  // leaves the title when Esc reaches it
  // TITLE doesn't look at what is typed here; completing the field just moves on to kDone.
  kReply = 2,
  kDone = 3,  // completing it goes on to the main menu
};
// Ties the numbers to kTitleElems at compile time: an entry inserted ahead of these would renumber
// the fields, and TITLE would act on the wrong ones.
static_assert(IsPlaceholderField(kTitle, kEscape));
static_assert(FieldBinds(kTitle, kReply, Kind::kEntry, Reply));
static_assert(IsPlaceholderField(kTitle, kDone));

inline constexpr NamedScreen kScreens[] = {
    {.name = "MAIN_MENU", .screen = &kMainMenu},
    {.name = "TITLE", .screen = &kTitle},
};

}  // namespace

// The span refers to a constant with static storage, so callers may keep it.
std::span<const NamedScreen> MainMenuScreens() { return kScreens; }

// RunMenu calls TITLE after opening the menu's window and before its input loop, so the title lies
// over the menu until TITLE returns.
void MAIN_MENU(Context& ctx) {
  RunMenu(ctx, MenuDef{.screen = &kMainMenu, .items = kMainMenuItems, .on_open = TITLE});
}

// Both exits lead to the main menu: RunMenu gets no result from here, so Esc skips the title
// rather than quitting the program.
void TITLE(Context& ctx) {
  Screen& s = ctx.screen;
  WindowScope window(s, kTitle);
  s.CursorOff();
  ctx.LAST_DATE = s.Today();
  s.DisplayFields();
  InputLoopDef loop;
  loop.action = [&](int field) {
    switch (field) {
      case kEscape:
        return s.LastKey() == kKeyEsc ? Flow::kLeave : Flow::kNext;
      case kDone:
        // Only this exit resets REQUEST_MODE; leaving through kEscape keeps the value it had.
        ctx.REQUEST_MODE = kRequestDone;
        return Flow::kLeave;
      default:
        return Flow::kNext;
    }
  };
  RunInputLoop(s, loop);
}

}  // namespace tolva
