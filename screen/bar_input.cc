// Pause fields (one key) and table bars (a highlight moved over the rows of
// its repeat group, never resting on a blank row).
#include <algorithm>

#include "platform/key_codes.h"
#include "screen/screen_impl.h"

namespace tolva {
namespace {

bool CompletesBar(int key) {
  switch (key) {
    case kKeyEnter:
    case kKeyBackspace:
    case kKeyPgUp:
    case kKeyPgDn:
    case kKeyIns:
    case kKeyDel:
    case kKeyCtrlPgUp:
    case kKeyCtrlPgDn:
      return true;
    default:
      return key >= 32 && key <= 255;
  }
}

}  // namespace

EditEnd Screen::Impl::EditPause(Window& w, int field) {
  const int index = w.fields[field - 1].elem;
  auto [row, col] = ElemPos(w, index, CurrentRep(w, index));
  last_area = FieldArea{row, col, static_cast<int>(w.elem(index).text.size())};
  last_key = ReadKey();
  if (Alerted(last_key)) return EditEnd::kAlerted;
  return last_key == kKeyEsc || last_key == kKeyUp ? EditEnd::kBackward : EditEnd::kForward;
}

EditEnd Screen::Impl::EditBar(Window& w, int field) {
  const int index = w.fields[field - 1].elem;
  const Elem& e = w.elem(index);
  const int group = w.elems[index].group;
  const int n = GroupSize(w, group);
  Var idx = VarOf(e);
  if (idx.none()) idx = GroupIndex(w, group);
  const int height = std::max(e.rows, 1);
  const int width = std::max(e.cols, 1);

  auto blank = [&](int rep) {
    auto [row, col] = ElemPos(w, index, rep);
    for (int r = row; r < row + height; ++r) {
      if (ReadText(r, col, width).find_first_not_of(' ') != std::string::npos) return false;
    }
    return true;
  };
  // The nearest row holding data from `from` on, stepping by `dir`; 0 if none.
  auto data_row = [&](int from, int dir) {
    for (int r = from; r >= 1 && r <= n; r += dir) {
      if (!blank(r)) return r;
    }
    return 0;
  };

  int bar = idx.none() ? 1 : static_cast<int>(idx.integer());
  if (bar < 1 || bar > n) bar = 1;
  if (blank(bar)) {
    if (int r = data_row(1, 1)) bar = r;
  }

  auto finish = [&](int key, EditEnd end) {
    last_key = key;
    idx.SetNumber(bar);
    if (end != EditEnd::kBackward) chosen = bar;
    return end;
  };
  for (;;) {
    auto [row, col] = ElemPos(w, index, bar);
    last_area = FieldArea{row, col, width};
    const std::vector<Cell> under = Save(row, col, height, width);
    SetAttrs(row, col, height, width, w.elems[index].sel);
    const int key = ReadKey();
    Restore(row, col, height, width, under);
    if (Alerted(key)) return finish(key, EditEnd::kAlerted);
    // Left and Right move as Shift-Tab and Tab (the tables have one column).
    int k = key;
    if (key == kKeyLeft) k = kKeyShiftTab;
    if (key == kKeyRight) k = kKeyTab;
    switch (k) {
      case kKeyUp:
      case kKeyShiftTab:
        if (int r = data_row(bar - 1, -1)) {
          bar = r;
          break;
        }
        // Up at the top hands the scroll to the procedure; Shift-Tab leaves.
        return finish(key, k == kKeyUp ? EditEnd::kForward : EditEnd::kBackward);
      case kKeyDown:
      case kKeyTab:
        if (int r = data_row(bar + 1, 1)) {
          bar = r;
          break;
        }
        // Down past the last data row of a short page goes to the group's
        // last row, where the procedure sees the end of its page.
        bar = n;
        return finish(key, EditEnd::kForward);
      case kKeyHome: bar = std::max(data_row(1, 1), 1); break;
      case kKeyEnd: bar = std::max(data_row(n, -1), 1); break;
      case kKeyEsc: return finish(key, EditEnd::kBackward);
      default:
        if (CompletesBar(key)) return finish(key, EditEnd::kForward);
        DoBeep();
        break;
    }
  }
}

}  // namespace tolva
