// The editors of the one-key fields: a pause field, which takes one key,
// and a table's bar, a highlight moved over the rows of its repeat group
// that never rests on a blank row.
#pragma once

#include "screen/screen_impl.h"

namespace tolva {

class PauseEditor {
 public:
  // Field `field` of `w`, the topmost window of `s`: a pause field.
  PauseEditor(Screen::Impl& s, Window& w, int field) : s_(s), w_(w), field_(field) {}
  // Takes one key: Esc and Up leave backwards, an alerted key ends it, any
  // other completes it.
  EditEnd Run();

 private:
  Screen::Impl& s_;
  Window& w_;
  const int field_;
};

class BarEditor {
 public:
  // Field `field` of `w`, the topmost window of `s`: a bar.
  BarEditor(Screen::Impl& s, Window& w, int field);
  // Moves the bar until a key completes it (Enter, the page keys, Ins, Del,
  // a character ...; Up on the first row and Down past the last hand the
  // scroll to the procedure), Esc or Shift-Tab leaves it, or an alerted
  // key ends it. The row it ends on goes into the group's index variable
  // and, unless it was left, is the chosen item.
  EditEnd Run();

 private:
  // Whether repetition `rep` of the bar shows nothing but blanks.
  bool Blank(int rep) const;
  // The nearest row holding data from `from` on, stepping by `dir`; 0 if none.
  int DataRow(int from, int dir) const;
  EditEnd Finish(int key, EditEnd end);

  Screen::Impl& s_;
  const Window& w_;
  const int index_;  // the bar's element
  const Elem& e_;
  const int n_;       // rows of its group
  Var idx_;           // the group's index variable
  const int height_;  // the bar's size
  const int width_;
  int bar_ = 1;       // the row it stands on
};

}  // namespace tolva
