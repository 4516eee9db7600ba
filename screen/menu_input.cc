// Menu input: the highlight moved over the items by the arrow keys (to the
// nearest item that way, rows weighing 80/25 against columns), Tab, Home,
// End and the first letter of an item; Enter chooses.
#include "platform/key_codes.h"
#include "screen/screen_impl.h"

namespace tolva {
namespace {

char Lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// The items of one menu as the moves see them.
struct MenuItems {
  const Screen::Impl& s;
  const Window& w;
  const std::vector<int>& items;

  int count() const { return static_cast<int>(items.size()); }
  std::string_view text(int k) const { return w.elem(items[k - 1]).text; }
  int row(int k) const { return s.ElemPos(w, items[k - 1], 1).first; }
  // Twice the column of the item's middle, so that it stays whole.
  int middle2(int k) const {
    return 2 * s.ElemPos(w, items[k - 1], 1).second + static_cast<int>(text(k).size());
  }

  // The nearest item above (dir -1) or below (+1) item h; 0 if none.
  int Vertical(int h, int dir) const {
    int best = 0;
    double best_d = 0;
    for (int k = 1; k <= count(); ++k) {
      const int dr = row(k) - row(h);
      if (dr * dir <= 0) continue;
      const double r = dr * 80.0 / 25.0;
      const double c = (middle2(k) - middle2(h)) / 2.0;
      const double d = r * r + c * c;
      if (best == 0 || d < best_d) {
        best = k;
        best_d = d;
      }
    }
    return best;
  }

  // The nearest item left (dir -1) or right (+1) of h in its row; at the
  // end of the row, the item at the row's other end.
  int Horizontal(int h, int dir) const {
    int best = 0;
    int far = h;
    for (int k = 1; k <= count(); ++k) {
      if (k == h || row(k) != row(h)) continue;
      const int dc = (middle2(k) - middle2(h)) * dir;
      if (dc > 0 && (best == 0 || dc < (middle2(best) - middle2(h)) * dir)) best = k;
      if (dc < 0 && (middle2(k) - middle2(far)) * dir < 0) far = k;
    }
    return best ? best : far;
  }

  // The next item after h, coming round to h last, whose first non-blank
  // character is `key` (letters without case); 0 if none.
  int Search(int h, int key) const {
    for (int step = 1; step <= count(); ++step) {
      const int k = (h - 1 + step) % count() + 1;
      std::string_view t = text(k);
      size_t p = t.find_first_not_of(' ');
      if (p != std::string_view::npos && Lower(static_cast<unsigned char>(t[p])) == Lower(key)) {
        return k;
      }
    }
    return 0;
  }
};

}  // namespace

EditEnd Screen::Impl::EditMenu(Window& w, int field) {
  FieldState& fs = w.fields[field - 1];
  const Elem& e = w.elem(fs.elem);
  const MenuItems m{*this, w, fs.items};
  chosen = 0;
  if (m.count() == 0) return EditEnd::kForward;
  const Var v = VarOf(e);
  const bool wrap = (e.flags & kWrap) != 0;
  int h = v.type == VarType::kStr ? ItemMatching(w, field, v.text()) : 0;
  if (h == 0) h = 1;

  auto finish = [&](int key, EditEnd end, bool choose) {
    last_key = key;
    if (choose) {
      chosen = h;
      if (v.type == VarType::kStr) v.SetText(m.text(h));
    }
    fs.marked = MenuMark(w, field, choose ? h : 0);
    DrawMenu(w, field, fs.marked);
    return end;
  };
  for (;;) {
    DrawMenu(w, field, h);
    auto [row, col] = ElemPos(w, fs.items[h - 1], 1);
    last_area = FieldArea{row, col, static_cast<int>(m.text(h).size())};
    const int key = ReadKey();
    if (Alerted(key)) return finish(key, EditEnd::kAlerted, false);
    switch (key) {
      case kKeyUp:
        if (int k = m.Vertical(h, -1)) {
          h = k;
          break;
        }
        return finish(key, EditEnd::kBackward, false);
      case kKeyDown:
        if (int k = m.Vertical(h, 1)) {
          h = k;
          break;
        }
        return finish(key, EditEnd::kForward, wrap);
      case kKeyLeft: h = m.Horizontal(h, -1); break;
      case kKeyRight: h = m.Horizontal(h, 1); break;
      case kKeyTab:
        if (h < m.count()) {
          ++h;
        } else if (wrap) {
          h = 1;
        } else {
          return finish(key, EditEnd::kForward, false);
        }
        break;
      case kKeyShiftTab:
        if (h > 1) {
          --h;
        } else if (wrap) {
          h = m.count();
        } else {
          return finish(key, EditEnd::kBackward, false);
        }
        break;
      case kKeyHome: h = 1; break;
      case kKeyEnd: h = m.count(); break;
      case kKeyEnter: return finish(key, EditEnd::kForward, true);
      case kKeyEsc: return finish(key, EditEnd::kBackward, false);
      default:
        if (int k = IsCharKey(key) ? m.Search(h, key) : 0) {
          h = k;
        } else {
          DoBeep();
        }
        break;
    }
  }
}

}  // namespace tolva
