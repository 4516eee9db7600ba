#include "screen/menu_editor.h"

#include "platform/key_codes.h"
#include "screen/screen_impl.h"

namespace tolva {
namespace {

char Lower(int c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

// The items of one menu as the moves see them.
struct MenuItems {
  const Window& w;
  const std::vector<int>& items;

  int count() const { return static_cast<int>(items.size()); }
  std::string_view text(int k) const { return w.elem(items[k - 1]).text; }
  int row(int k) const { return ElemPos(w, items[k - 1], 1).first; }
  // Twice the column of the item's middle, so that it stays whole.
  int middle2(int k) const {
    return 2 * ElemPos(w, items[k - 1], 1).second + static_cast<int>(text(k).size());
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

MenuEditor::MenuEditor(Screen::Impl& s, Window& w, int field)
    : s_(s), w_(w), field_(field), fs_(w.fields[field - 1]), v_(s.VarOf(w.elem(fs_.elem))) {}

EditEnd MenuEditor::Finish(int key, EditEnd end, bool choose) {
  s_.last_key = key;
  if (choose) {
    s_.chosen = h_;
    if (v_.type == VarType::kStr) v_.SetText(w_.elem(fs_.items[h_ - 1]).text);
  }
  fs_.marked = s_.MenuMark(w_, field_, choose ? h_ : 0);
  s_.DrawMenu(w_, field_, fs_.marked);
  return end;
}

EditEnd MenuEditor::Run() {
  const Elem& e = w_.elem(fs_.elem);
  const MenuItems m{w_, fs_.items};
  s_.chosen = 0;
  if (m.count() == 0) return EditEnd::kForward;
  const bool wrap = (e.flags & kWrap) != 0;
  h_ = v_.type == VarType::kStr ? s_.ItemMatching(w_, field_, v_.text()) : 0;
  if (h_ == 0) h_ = 1;

  for (;;) {
    s_.DrawMenu(w_, field_, h_);
    auto [row, col] = ElemPos(w_, fs_.items[h_ - 1], 1);
    s_.last_area = FieldArea{row, col, static_cast<int>(m.text(h_).size())};
    const int key = s_.ReadKey();
    if (s_.Alerted(key)) return Finish(key, EditEnd::kAlerted, false);
    switch (key) {
      case kKeyUp:
        if (int k = m.Vertical(h_, -1)) {
          h_ = k;
          break;
        }
        return Finish(key, EditEnd::kBackward, false);
      case kKeyDown:
        if (int k = m.Vertical(h_, 1)) {
          h_ = k;
          break;
        }
        return Finish(key, EditEnd::kForward, wrap);
      case kKeyLeft: h_ = m.Horizontal(h_, -1); break;
      case kKeyRight: h_ = m.Horizontal(h_, 1); break;
      case kKeyTab:
        if (h_ < m.count()) {
          ++h_;
        } else if (wrap) {
          h_ = 1;
        } else {
          return Finish(key, EditEnd::kForward, false);
        }
        break;
      case kKeyShiftTab:
        if (h_ > 1) {
          --h_;
        } else if (wrap) {
          h_ = m.count();
        } else {
          return Finish(key, EditEnd::kBackward, false);
        }
        break;
      case kKeyHome: h_ = 1; break;
      case kKeyEnd: h_ = m.count(); break;
      case kKeyEnter: return Finish(key, EditEnd::kForward, true);
      case kKeyEsc: return Finish(key, EditEnd::kBackward, false);
      default:
        if (int k = IsCharKey(key) ? m.Search(h_, key) : 0) {
          h_ = k;
        } else {
          s_.DoBeep();
        }
        break;
    }
  }
}

}  // namespace tolva
