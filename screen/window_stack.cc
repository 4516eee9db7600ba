#include "screen/window_stack.h"

#include <algorithm>
#include <array>

#include "screen/placement.h"
#include "screen/screen_impl.h"

namespace tolva {

template <class F>
void WindowStack::ForEachRep(const Window& w, int i, F f) const {
  const int n = GroupSize(w, w.elems[i].group);
  for (int rep = 1; rep <= n; ++rep) {
    auto [row, col] = ElemPos(w, i, rep);
    f(row, col);
  }
}

// Where the window goes: where its definition puts it, else next to the
// field or area used last.
void WindowStack::Place(Window& w) const {
  const Screen::Impl& s = s_;
  const ScreenDef& def = *w.def;
  if (def.at_row > 0 && def.at_col > 0) {
    w.row = def.at_row;
    w.col = def.at_col;
    return;
  }
  const WindowPlace p =
      DefaultPlacement(s.last_area.row, s.last_area.col, s.last_area.width, def.rows, def.cols);
  w.row = p.row;
  w.col = p.col;
}

// Pass 1: the colour areas.
void WindowStack::PaintAreas(const Window& w) {
  Screen::Impl& s = s_;
  for (int i = 0; i < static_cast<int>(w.elems.size()); ++i) {
    const Elem& e = w.elem(i);
    if (e.kind != Kind::kArea || e.color < 0) continue;
    ForEachRep(w, i, [&](int row, int col) {
      s.cells.SetAttrs(row, col, e.rows, std::min(e.cols, w.right_edge() - col + 1),
                 static_cast<uint8_t>(e.color));
    });
  }
}

// The element drawers of pass 3, one per kind that shows anything.

// A text or a pause field's text, in every repetition.
void WindowStack::DrawTexts(const Window& w, int i) {
  Screen::Impl& s = s_;
  const Elem& e = w.elem(i);
  ForEachRep(w, i, [&](int row, int col) {
    s.cells.PutText(row, col, e.text, w.elems[i].attr, w.right_edge());
  });
}

void WindowStack::DrawBoxes(const Window& w, int i) {
  Screen::Impl& s = s_;
  const Elem& e = w.elem(i);
  // The dividers' rows, counted in the frame.
  std::array<int8_t, 2> dividers{};
  for (size_t d = 0; d < dividers.size(); ++d) {
    if (e.dividers[d] > 0) dividers[d] = static_cast<int8_t>(e.dividers[d] - e.row + 1);
  }
  ForEachRep(w, i, [&](int row, int col) {
    s.cells.DrawFrame(row, col, e.rows, e.cols, w.elems[i].attr, false, dividers);
  });
}

// An item outside any menu; a menu draws its own.
void WindowStack::DrawLoneItem(const Window& w, int i) {
  Screen::Impl& s = s_;
  const ElemState& st = w.elems[i];
  if (st.menu >= 0) return;
  const auto [row, col] = ElemPos(w, i, 1);
  s.cells.PutText(row, col, w.elem(i).text, st.attr, w.right_edge());
}

void WindowStack::DrawEntryField(const Window& w, int i) {
  Screen::Impl& s = s_;
  if (!IsPlaceholder(w.elem(i))) s.DrawEntry(w, w.elems[i].field, false);
}

void WindowStack::DrawDisplayField(const Window& w, int i) {
  Screen::Impl& s = s_;
  // Lines of a repeat group are the procedure's to fill.
  if (w.elems[i].group >= 0) return;
  const Elem& e = w.elem(i);
  const Var v = s.VarOf(e);
  s.DrawDisplay(w, i, v.none() ? std::string() : s.Shown(e, v));
}

void WindowStack::DrawMenuField(Window& w, int i) {
  Screen::Impl& s = s_;
  const int field = w.elems[i].field;
  FieldState& fs = w.fields[field - 1];
  fs.marked = s.MenuMark(w, field, 0);
  s.DrawMenu(w, field, fs.marked);
}

// Pass 3: texts, frames and the content of the fields.
void WindowStack::DrawContents(Window& w) {
  for (int i = 0; i < static_cast<int>(w.elems.size()); ++i) {
    switch (w.elem(i).kind) {
      case Kind::kText:
      case Kind::kPause: DrawTexts(w, i); break;
      case Kind::kBox: DrawBoxes(w, i); break;
      case Kind::kItem: DrawLoneItem(w, i); break;
      case Kind::kEntry: DrawEntryField(w, i); break;
      case Kind::kDisplay: DrawDisplayField(w, i); break;
      case Kind::kMenu: DrawMenuField(w, i); break;
      case Kind::kArea:    // pass 1
      case Kind::kRepeat:  // nothing of its own to show
      case Kind::kBar:     // shows while it is edited
        break;
    }
  }
}

void WindowStack::Open(const ScreenDef& def) {
  Screen::Impl& s = s_;
  auto w = std::make_unique<Window>();
  w->def = &def;
  w->rows = def.rows;
  w->cols = def.cols;
  Place(*w);
  w->saved = s.cells.Save(w->row, w->col, w->rows, w->cols);
  w->cursor_before = s.cursor;
  s.cells.Fill(w->row, w->col, w->rows, w->cols, ' ', static_cast<uint8_t>(def.attr));
  BuildElems(*w);
  PaintAreas(*w);
  // Pass 2: every element's colour, as the areas left the cells.
  s.ResolveColours(*w);
  DrawContents(*w);
  w->next = w->field_count() > 0 ? 1 : 0;
  w->current = 0;
  s.last_key = 0;
  windows_.push_back(std::move(w));
}

void WindowStack::Close() {
  Screen::Impl& s = s_;
  Window* w = top();
  if (!w) return;
  s.cells.Restore(w->row, w->col, w->rows, w->cols, w->saved);
  s.cursor = w->cursor_before;
  windows_.pop_back();
  // The key that ended input in the closed window belongs to it: the window
  // underneath must not see it. (The main menu, entered after the title was
  // left with Esc, would otherwise take that Esc on its placeholder field
  // and end the program.)
  s.last_key = 0;
}

void Screen::OpenWindow(const ScreenDef& def) { impl_->windows.Open(def); }

void Screen::CloseWindow() { impl_->windows.Close(); }

}  // namespace tolva
