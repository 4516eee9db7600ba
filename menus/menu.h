// The menu pattern every menu of the system follows: a window whose field 1
// is a placeholder and field 2 a wrapping menu; choosing item i calls its
// procedure, the last item (" Quit ", " Exit ") leaves, Esc through the
// placeholder leaves, Ctrl-Esc leaves at once, and Ctrl-Enter only enters
// the menu again. Each time the menu is entered its highlight starts on the
// first item.
#pragma once

#include <span>

#include "screen/screen_def.h"

namespace tolva {

struct Context;

using Procedure = void (*)(Context&);

struct MenuDef {
  const ScreenDef* screen = nullptr;
  // One procedure per item; nullptr for the last item, which leaves.
  std::span<const Procedure> items;
  // Called once after the window opens (the main menu shows the title).
  Procedure on_open = nullptr;
};

// Runs the menu until the operator leaves it.
void RunMenu(Context& ctx, const MenuDef& menu);

}  // namespace tolva
