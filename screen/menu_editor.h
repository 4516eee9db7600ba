// The editor of one menu field: the highlight moved over the items by the
// arrow keys (to the nearest item that way, rows weighing 80/25 against
// columns), Tab, Home, End and the first letter of an item; Enter chooses.
#pragma once

#include "screen/screen_impl.h"

namespace tolva {

class MenuEditor {
 public:
  // Field `field` of `w`, the topmost window of `s`: a menu.
  MenuEditor(Screen::Impl& s, Window& w, int field);
  // Edits until an item is chosen (the chosen item, and a text variable
  // set to its text), the menu is left either way, or an alerted key ends
  // it; the menu is then drawn with its mark.
  EditEnd Run();

 private:
  // Ends the edit with `key`; `choose`: the highlighted item is chosen.
  EditEnd Finish(int key, EditEnd end, bool choose);

  Screen::Impl& s_;
  Window& w_;
  const int field_;
  FieldState& fs_;
  const Var v_;  // the menu's variable; none without one
  int h_ = 1;    // the highlighted item
};

}  // namespace tolva
