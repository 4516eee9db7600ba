// Field values: how fields and display fields show their variables, how a
// field's text goes back into its variable, and the services that show,
// copy and erase fields.
#include <algorithm>

#include "base/day_number.h"
#include "screen/screen_impl.h"

namespace tolva {
namespace {

// A day whose year is not positive yields 2000, so the date parser is given a positive year in
// every case.
int YearOf(int32_t day) {
  int year = CivilFromDay(day).year;
  return year > 0 ? year : 2000;
}

// Fields first..last of the topmost window; 0, 0 is every field, a last of
// 0 the first alone.
std::pair<int, int> FieldRange(const Window& w, int first, int last) {
  // Both ends are inclusive and count from 1. With first 3 and last 0 the result is {3, 3} if
  // ResolveField gives 3 for 3; an end below the start makes the callers' loops do nothing.
  if (first == 0 && last == 0) return {1, w.field_count()};
  int a = ResolveField(w, first, w.current);
  int b = last == 0 ? a : ResolveField(w, last, w.current);
  return {a, b};
}

}  // namespace

std::string Screen::Impl::Shown(const Elem& e, const Var& v) const {
  std::string s = e.pic.none() ? std::string(v.text()) : FormatVar(v, e.pic);
  // Padded or cut to the field's width, so that a shorter value overwrites a longer one on the
  // screen and Store can compare whole texts.
  s.resize(static_cast<size_t>(FieldWidth(e, v)), ' ');
  return s;
}

// Returns false only when the text does not parse, and then leaves the variable as it was.
// `before` is the text to compare with: equal means not edited.
bool Screen::Impl::Store(const Elem& e, const Var& v, const std::string& text,
                         const std::string& before) {
  if (v.none()) return true;
  const bool unchanged = text == before;
  if (v.type == VarType::kStr && (e.pic.none() || e.pic.kind == PicKind::kString)) {
    // The part of a longer variable that the field does not show stays.
    std::string value = unchanged ? std::string(v.text()) : text;
    // A variable holding "ABCDEFGHIJ" in a field of four cells, edited to "WXYZ", becomes
    // "WXYZEFGHIJ".
    if (!unchanged && v.len > static_cast<int>(text.size())) value += v.text().substr(text.size());
    // This also runs for unchanged text, so completing a kLeft field strips leading blanks even
    // without typing. An all-blank value becomes empty.
    if (e.flags & kLeft) value.erase(0, std::min(value.find_first_not_of(' '), value.size()));
    v.SetText(value);
    return true;
  }
  // An unchanged number keeps its value as it is: a date its day number,
  // whatever its century, an amount the decimals the field does not show.
  if (unchanged) return true;
  double value = 0;
  switch (e.pic.kind) {
    case PicKind::kNumber:
      if (!ParseNumber(text, e.pic.mask, &value)) return false;
      break;
    case PicKind::kDate: {
      int32_t day = 0;
      if (!ParseDate(text, YearOf(platform.clock->Today()), &day)) return false;
      value = day;
      break;
    }
    case PicKind::kPattern: {
      int64_t n = 0;
      if (!ParsePattern(text, e.pic.mask, &n)) return false;
      value = static_cast<double>(n);
      break;
    }
    case PicKind::kNone:
    case PicKind::kString:
      // A variable that is not text, shown without a numeric picture, is parsed with a mask of one
      // 9 per cell: five cells give "99999".
      if (!ParseNumber(text, std::string(text.size(), '9'), &value)) return false;
      break;
  }
  v.SetNumber(value);
  return true;
}

void Screen::Impl::DrawEntry(const Window& w, int field, bool selected) {
  const int i = w.fields[field - 1].elem;
  const Elem& e = w.elem(i);
  auto [row, col] = ElemPos(w, i, CurrentRep(w, i));
  const ElemState& st = w.elems[i];
  cells.PutText(row, col, Shown(e, VarOf(e)), selected ? st.sel : st.attr, w.col + w.cols - 1);
}

void Screen::Impl::DrawDisplay(const Window& w, int index, std::string_view text) {
  const Elem& e = w.elem(index);
  int width = FieldWidth(e, VarOf(e));
  std::string s(text);
  // A width of 0 leaves the text at its own length.
  if (width > 0) s.resize(static_cast<size_t>(width), ' ');
  auto [row, col] = ElemPos(w, index, CurrentRep(w, index));
  cells.PutText(row, col, s, w.elems[index].attr, w.col + w.cols - 1);
}

void Screen::Impl::DrawItem(const Window& w, int index, bool selected) {
  const ElemState& st = w.elems[index];
  auto [row, col] = ElemPos(w, index, 1);
  cells.PutText(row, col, w.elem(index).text, selected ? st.sel : st.attr, w.col + w.cols - 1);
}

void Screen::Impl::DrawMenu(const Window& w, int field, int highlighted) {
  const auto& items = w.fields[field - 1].items;
  for (size_t k = 0; k < items.size(); ++k) {
    // Items count from 1 in `highlighted`, so 0 draws the menu with none selected.
    DrawItem(w, items[k], static_cast<int>(k) + 1 == highlighted);
  }
}

// Trailing blanks are ignored on both sides, but case counts. Of several equal items the first is
// returned.
int Screen::Impl::ItemMatching(const Window& w, int field, std::string_view text) const {
  const auto& items = w.fields[field - 1].items;
  for (size_t k = 0; k < items.size(); ++k) {
    if (TrimRight(w.elem(items[k]).text) == TrimRight(text)) return static_cast<int>(k) + 1;
  }
  return 0;
}

// With a text variable its content decides and `chosen_item` is ignored, so a menu left without
// choosing gets its former mark back. Otherwise the caller's item is taken, 0 clearing the mark.
int Screen::Impl::MenuMark(const Window& w, int field, int chosen_item) const {
  Var v = VarOf(w.field_elem(field));
  if (v.type == VarType::kStr) return ItemMatching(w, field, v.text());
  return chosen_item;
}

// --- the public field services -------------------------------------------------

void Screen::DisplayFields(int first, int last) {
  Impl& s = *impl_;
  Window* w = s.top();
  if (!w || w->field_count() == 0) return;
  auto [a, b] = FieldRange(*w, first, last);
  for (int f = a; f <= b; ++f) {
    const Elem& e = w->field_elem(f);
    if (e.kind == Kind::kEntry && !IsPlaceholder(e)) s.DrawEntry(*w, f, false);
    if (e.kind == Kind::kMenu) {
      FieldState& fs = w->fields[f - 1];
      // The mark is stored as well as drawn, because UpdateVariables later takes the menu's text
      // from it.
      fs.marked = s.MenuMark(*w, f, fs.marked);
      s.DrawMenu(*w, f, fs.marked);
    }
  }
  // Display elements are not fields and have no place in a range, so only a call for everything
  // redraws them.
  if (first != 0 || last != 0) return;
  for (size_t i = 0; i < w->elems.size(); ++i) {
    const Elem& e = w->elem(static_cast<int>(i));
    if (e.kind != Kind::kDisplay) continue;
    Var v = s.VarOf(e);
    if (!v.none()) s.DrawDisplay(*w, static_cast<int>(i), s.Shown(e, v));
  }
}

void Screen::ShowTag(int tag) {
  Impl& s = *impl_;
  Window* w = s.top();
  if (!w) return;
  for (size_t i = 0; i < w->elems.size(); ++i) {
    const Elem& e = w->elem(static_cast<int>(i));
    // Several elements may carry the same tag; each one that has a variable is redrawn.
    if (e.kind != Kind::kDisplay || e.tag != tag) continue;
    Var v = s.VarOf(e);
    if (!v.none()) s.DrawDisplay(*w, static_cast<int>(i), s.Shown(e, v));
  }
}

void Screen::UpdateVariables(int first, int last) {
  Impl& s = *impl_;
  Window* w = s.top();
  if (!w || w->field_count() == 0) return;
  auto [a, b] = FieldRange(*w, first, last);
  for (int f = a; f <= b; ++f) {
    const FieldState& fs = w->fields[f - 1];
    const Elem& e = w->elem(fs.elem);
    Var v = s.VarOf(e);
    if (e.kind == Kind::kEntry && !IsPlaceholder(e)) {
      auto [row, col] = ElemPos(*w, fs.elem, s.CurrentRep(*w, fs.elem));
      // The input is what stands in the screen cells, compared with what the variable would show
      // now. A variable changed without a redraw therefore counts as edited and is overwritten by
      // the old text on the screen; call DisplayFields after changing one. Text that does not
      // parse leaves its variable alone.
      s.Store(e, v, s.cells.ReadText(row, col, Impl::FieldWidth(e, v)), s.Shown(e, v));
    } else if (e.kind == Kind::kMenu && fs.marked > 0 && v.type == VarType::kStr) {
      // `marked` counts from 1; a menu with no mark leaves its variable unchanged.
      v.SetText(w->elem(fs.items[fs.marked - 1]).text);
    }
  }
}

}  // namespace tolva
