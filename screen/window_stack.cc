// The window stack: opening a window from its definition (placement, the
// save of what is under it, the three drawing passes) and closing it.
#include <algorithm>
#include <array>

#include "screen/placement.h"
#include "screen/screen_impl.h"

namespace tolva {
namespace {

// Every repetition of element `i` (one for elements outside a group).
template <class F>
void ForEachRep(const Screen::Impl& s, const Window& w, int i, F f) {
  const int n = s.GroupSize(w, w.elems[i].group);
  for (int rep = 1; rep <= n; ++rep) {
    auto [row, col] = s.ElemPos(w, i, rep);
    f(row, col);
  }
}

}  // namespace

void Screen::OpenWindow(const ScreenDef& def) {
  Impl& s = *impl_;
  auto w = std::make_unique<Window>();
  w->def = &def;
  w->rows = def.rows;
  w->cols = def.cols;
  if (def.at_row > 0 && def.at_col > 0) {
    w->row = def.at_row;
    w->col = def.at_col;
  } else {
    WindowPlace p = DefaultPlacement(s.last_area.row, s.last_area.col, s.last_area.width,
                                     def.rows, def.cols);
    w->row = p.row;
    w->col = p.col;
  }
  w->saved = s.Save(w->row, w->col, w->rows, w->cols);
  w->cursor_before = s.cursor;
  s.Fill(w->row, w->col, w->rows, w->cols, ' ', static_cast<uint8_t>(def.attr));
  s.BuildElems(*w);

  const int n = static_cast<int>(w->elems.size());
  const int right = w->col + w->cols - 1;
  // Pass 1: the colour areas.
  for (int i = 0; i < n; ++i) {
    const Elem& e = w->elem(i);
    if (e.kind != Kind::kArea || e.color < 0) continue;
    ForEachRep(s, *w, i, [&](int row, int col) {
      s.SetAttrs(row, col, e.rows, std::min(e.cols, right - col + 1),
                 static_cast<uint8_t>(e.color));
    });
  }
  // Pass 2: every element's colour, as the areas left the cells.
  s.ResolveColours(*w);
  // Pass 3: texts, frames and the content of the fields.
  for (int i = 0; i < n; ++i) {
    const Elem& e = w->elem(i);
    const ElemState& st = w->elems[i];
    switch (e.kind) {
      case Kind::kText:
        ForEachRep(s, *w, i, [&](int row, int col) { s.PutText(row, col, e.text, st.attr, right); });
        break;
      case Kind::kBox: {
        std::array<int8_t, 2> dividers{};
        for (size_t d = 0; d < dividers.size(); ++d) {
          if (e.dividers[d] > 0) dividers[d] = static_cast<int8_t>(e.dividers[d] - e.row + 1);
        }
        ForEachRep(s, *w, i, [&](int row, int col) {
          s.DrawFrame(row, col, e.rows, e.cols, st.attr, false, dividers);
        });
        break;
      }
      case Kind::kItem:
        if (st.menu < 0) s.PutText(s.ElemPos(*w, i, 1).first, s.ElemPos(*w, i, 1).second, e.text, st.attr, right);
        break;
      case Kind::kEntry:
        if (!Impl::IsPlaceholder(e)) s.DrawEntry(*w, st.field, false);
        break;
      case Kind::kDisplay: {
        // Lines of a repeat group are the procedure's to fill.
        if (st.group >= 0) break;
        Var v = s.VarOf(e);
        s.DrawDisplay(*w, i, v.none() ? std::string() : s.Shown(e, v));
        break;
      }
      case Kind::kMenu: {
        FieldState& fs = w->fields[st.field - 1];
        fs.marked = s.MenuMark(*w, st.field, 0);
        s.DrawMenu(*w, st.field, fs.marked);
        break;
      }
      case Kind::kPause:
        ForEachRep(s, *w, i, [&](int row, int col) { s.PutText(row, col, e.text, st.attr, right); });
        break;
      default:
        break;
    }
  }
  w->next = w->field_count() > 0 ? 1 : 0;
  w->current = 0;
  s.last_key = 0;
  s.windows.push_back(std::move(w));
}

void Screen::CloseWindow() {
  Impl& s = *impl_;
  Window* w = s.top();
  if (!w) return;
  s.Restore(w->row, w->col, w->rows, w->cols, w->saved);
  s.cursor = w->cursor_before;
  s.windows.pop_back();
  // The key that ended input in the closed window belongs to it: the window
  // underneath must not see it. (The main menu, entered after the title was
  // left with Esc, would otherwise take that Esc on its placeholder field
  // and end the program.)
  s.last_key = 0;
}

}  // namespace tolva
