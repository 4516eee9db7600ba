#include "menus/menu.h"

#include "context/context.h"
#include "platform/key_codes.h"
#include "screen/input_loop.h"

namespace tolva {
namespace {

// The fields of every menu screen.
enum MenuField : int {
  kEscape = 1,  // leaves the menu when Esc reaches it
  kMenu = 2,
};

}  // namespace

void RunMenu(Context& ctx, const MenuDef& menu) {
  Screen& s = ctx.screen;
  WindowScope window(s, *menu.screen);
  s.CursorOff();
  if (menu.on_open) menu.on_open(ctx);

  InputLoopDef loop;
  // Ctrl-Enter copies the fields, enters the menu again and chooses nothing.
  loop.ctrl_enter_upper = kEscape;
  loop.ctrl_enter_select = kMenu;
  loop.action = [&](int field) {
    if (field == kEscape) return s.LastKey() == kKeyEsc ? Flow::kLeave : Flow::kNext;
    if (field != kMenu) return Flow::kNext;
    int item = s.ChosenItem();
    if (item < 1 || item > static_cast<int>(menu.items.size())) return Flow::kNext;
    Procedure proc = menu.items[item - 1];
    if (!proc) return Flow::kLeave;
    proc(ctx);
    return Flow::kNext;
  };
  RunInputLoop(s, loop);
}

}  // namespace tolva
