// Element resolution: field numbers, menu items, repeat groups and their
// geometry, element colours, field references.
#include <algorithm>

#include "screen/screen_impl.h"

namespace tolva {
namespace {

// Swaps the low three bits of foreground and background and keeps the blink bit. The bright bit is
// dropped, so 0x1E becomes 0x61.
uint8_t Reversed(uint8_t a) {
  return static_cast<uint8_t>((a & 0x80) | ((a & 0x07) << 4) | ((a >> 4) & 0x07));
}

uint8_t WithMods(uint8_t a, uint8_t mods) {
  if (mods & kBlink) a |= 0x80;
  if (mods & kBright) a |= 0x08;
  // Reversing comes last, so it also drops a bright bit set just above: 0x07 with kBright and kRev
  // becomes 0x0F, then 0x70.
  if (mods & kRev) a = Reversed(a);
  return a;
}

}  // namespace

// Numbers the fields and ties elements to their group and menu in one pass, so definition order
// matters. w.fields is only appended to: it must come in empty for the numbers to start at 1.
void BuildElems(Window& w) {
  const auto& elems = w.def->elems;
  w.elems.assign(elems.size(), ElemState{});
  int group = -1;
  int group_left = 0;
  int menu = -1;
  for (size_t i = 0; i < elems.size(); ++i) {
    const Elem& e = elems[i];
    ElemState& st = w.elems[i];
    // A repeat's count is the number of elements that follow it in the group, not of repetitions.
    // With count 2 at index 1, elements 2 and 3 belong to it and 4 does not.
    if (group_left > 0) {
      st.group = group;
      --group_left;
    }
    if (e.kind == Kind::kRepeat) {
      group = static_cast<int>(i);
      group_left = e.count;
      continue;
    }
    if (e.kind == Kind::kItem) {
      st.menu = menu;
      if (menu >= 0) w.fields[w.elems[menu].field - 1].items.push_back(static_cast<int>(i));
      continue;
    }
    if (!IsFieldKind(e.kind)) continue;
    w.fields.emplace_back();
    w.fields.back().elem = static_cast<int>(i);
    st.field = w.field_count();
    if (e.kind == Kind::kMenu) menu = static_cast<int>(i);
  }
}

void Screen::Impl::ResolveColours(Window& w) {
  for (size_t i = 0; i < w.elems.size(); ++i) {
    const Elem& e = w.elem(static_cast<int>(i));
    auto [row, col] = ElemPos(w, static_cast<int>(i), 1);
    // A negative colour takes over what the buffer holds at the element's first repetition, so the
    // result depends on what has been drawn by the time this runs.
    const uint8_t under =
        CellBuffer::OnScreen(row, col) ? cells.at(row, col).attr : static_cast<uint8_t>(w.def->attr);
    auto resolve = [&](int colour) {
      return WithMods(colour < 0 ? under : static_cast<uint8_t>(colour), e.mods);
    };
    ElemState& st = w.elems[i];
    st.attr = resolve(e.color);
    // kReverse works from st.attr, which must therefore be resolved first and already includes the
    // modifiers.
    st.sel = e.sel == kReverse ? Reversed(st.attr) : resolve(e.sel);
  }
}

std::pair<int, int> ElemPos(const Window& w, int index, int rep) {
  const Elem& e = w.elem(index);
  int row = w.row + e.row - 1;
  int col = w.col + e.col - 1;
  const int group = w.elems[index].group;
  if (group >= 0 && rep > 1) {
    const Elem& g = w.elem(group);
    // Repetitions run down a column before going across: with down 5, repetition 7 is one row step
    // and one column step from the first.
    const int down = std::max(g.down, 1);
    row += ((rep - 1) % down) * g.row_step;
    col += ((rep - 1) / down) * g.col_step;
  }
  return {row, col};
}

int GroupSize(const Window& w, int group) {
  if (group < 0) return 1;
  const Elem& g = w.elem(group);
  return std::max(g.down, 1) * std::max(g.across, 1);
}

// The repeat's own variable wins; failing that, the first bar in the group supplies it. The result
// is an empty Var if neither has one.
Var Screen::Impl::GroupIndex(const Window& w, int group) const {
  if (group < 0) return Var();
  Var v = VarOf(w.elem(group));
  if (!v.none()) return v;
  for (size_t i = 0; i < w.elems.size(); ++i) {
    if (w.elems[i].group == group && w.elem(static_cast<int>(i)).kind == Kind::kBar) {
      return VarOf(w.elem(static_cast<int>(i)));
    }
  }
  return Var();
}

int Screen::Impl::CurrentRep(const Window& w, int index) const {
  const int group = w.elems[index].group;
  if (group < 0) return 1;
  Var v = GroupIndex(w, group);
  const int64_t rep = v.none() ? 1 : v.integer();
  // An index outside the group, such as 0 or 6 in a group of 5, falls back to repetition 1.
  return rep >= 1 && rep <= GroupSize(w, group) ? static_cast<int>(rep) : 1;
}

Var Screen::Impl::VarOf(const Elem& e) const { return e.var ? e.var(ctx) : Var(); }

int ResolveField(const Window& w, int ref, int base) {
  const int n = w.field_count();
  // Leaves early because clamp needs its upper bound to be no less than 1.
  if (n == 0) return 0;
  int f = ref;
  if (ref == 0) {
    f = base;
  } else if (ref < 0) {
    // A negative reference is an offset around kRelative: kRelative - 1 from base 3 gives field 2.
    f = base + (ref - kRelative);
  }
  return std::clamp(f, 1, n);
}

int Screen::Impl::FieldWidth(const Elem& e, const Var& v) {
  // The picture's width goes before the variable's length; without a picture, a variable that is
  // not a string gives 0.
  if (!e.pic.none()) return e.pic.width;
  return v.type == VarType::kStr ? v.len : 0;
}

// --- the public element services ---------------------------------------------

int Screen::WindowRow() const { return impl_->top() ? impl_->top()->row : 1; }
int Screen::WindowCol() const { return impl_->top() ? impl_->top()->col : 1; }

int Screen::LastFieldNumber() const {
  return impl_->top() ? impl_->top()->field_count() : 0;
}

int Screen::FieldRow(int ref) const {
  const Window* w = impl_->top();
  int f = w ? ResolveField(*w, ref, w->current) : 0;
  // Takes the first repetition whatever the group's index holds; 0 means there is no window or it
  // has no fields.
  return f ? ElemPos(*w, w->fields[f - 1].elem, 1).first : 0;
}

int Screen::FieldCol(int ref) const {
  const Window* w = impl_->top();
  int f = w ? ResolveField(*w, ref, w->current) : 0;
  return f ? ElemPos(*w, w->fields[f - 1].elem, 1).second : 0;
}

}  // namespace tolva
