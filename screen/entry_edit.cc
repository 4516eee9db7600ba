// Entry-field editing: the keys of a text, number, date or pattern field,
// the insert and overwrite modes, and the conversion on completion.
#include <algorithm>
#include <cmath>

#include "platform/key_codes.h"
#include "screen/screen_impl.h"

namespace tolva {
namespace {

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

// One field being edited: its text, the cursor in it, and the mode. The
// cursor may stand past the last character (cur == width, shown on the
// last cell) once the field is typed full: a further character is refused
// there instead of replacing the last one.
struct EntryEdit {
  std::string text;
  int cur = 0;
  int width = 1;
  bool insert = false;
  bool touched = false;  // a key was handled since editing began

  bool Type(char c) {
    if (cur >= width) return false;
    if (insert) {
      if (text[width - 1] != ' ') return false;
      text.insert(text.begin() + cur, c);
      text.resize(width);
    } else {
      text[cur] = c;
    }
    ++cur;
    return true;
  }
  void DeleteAt(int pos) {
    if (pos >= width) return;
    text.erase(text.begin() + pos);
    text.push_back(' ');
  }
  int EndPos() const {
    size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
  }
  // The cursor keys; false when the key is refused.
  bool Move(int key) {
    switch (key) {
      case kKeyLeft:
        if (cur == 0) return false;
        --cur;
        return true;
      case kKeyRight:
        if (cur >= width - 1) return false;  // at the end
        ++cur;
        return true;
      case kKeyHome: cur = 0; return true;
      case kKeyEnd: cur = EndPos(); return true;
      case kKeyTab:
        if ((cur / 8 + 1) * 8 >= width) return false;
        cur = (cur / 8 + 1) * 8;
        return true;
      case kKeyShiftTab:
        if (cur == 0) return false;
        cur = (cur - 1) / 8 * 8;
        return true;
      default:
        return false;
    }
  }
};

bool IsSignKey(int key) {
  return key == '+' || key == '-' || key == kKeyPadPlus || key == kKeyPadMinus;
}

}  // namespace

EditEnd Screen::Impl::EditEntry(Window& w, int field) {
  const int index = w.fields[field - 1].elem;
  const Elem& e = w.elem(index);
  const Var v = VarOf(e);
  const ElemState& st = w.elems[index];
  auto [row, col] = ElemPos(w, index, CurrentRep(w, index));
  const std::string before = Shown(e, v);
  EntryEdit ed{.text = before, .width = std::max(static_cast<int>(before.size()), 1)};
  ed.text.resize(ed.width, ' ');
  const bool forced = (e.flags & (kInsert | kOverwrite)) != 0;
  ed.insert = (e.flags & kInsert) ? true : (e.flags & kOverwrite) ? false : insert_mode;
  last_area = FieldArea{row, col, ed.width};
  const CursorState saved_cursor = cursor;
  const int right = w.col + w.cols - 1;

  // Ends the edit: the field shows its variable again, in its own colour.
  auto finish = [&](int key, EditEnd end) {
    last_key = key;
    cursor = saved_cursor;
    PutText(row, col, Shown(e, v), st.attr, right);
    return end;
  };
  for (;;) {
    PutText(row, col, ed.text, st.sel, right);
    cursor = CursorState{true, row, col + std::min(ed.cur, ed.width - 1)};
    const int key = ReadKey();
    const bool first_key = !ed.touched;
    ed.touched = true;
    if (Alerted(key)) {
      if (Store(e, v, ed.text, before)) return finish(key, EditEnd::kAlerted);
      // Ctrl-Esc always leaves; what cannot be stored is dropped.
      if (key == kKeyCtrlEsc) return finish(key, EditEnd::kAlerted);
      DoBeep();
      continue;
    }
    if (e.pic.kind == PicKind::kNumber && IsSignKey(key)) {
      double value = v.number();
      if (ed.text != before && !ParseNumber(ed.text, e.pic.mask, &value)) {
        DoBeep();
        continue;
      }
      value = std::abs(value);
      v.SetNumber(key == '-' || key == kKeyPadMinus ? -value : value);
      return finish(key, EditEnd::kForward);
    }
    if (IsCharKey(key)) {
      char c = static_cast<char>(key);
      if ((e.flags & kUpper) && IsLower(c)) c = static_cast<char>(c - 'a' + 'A');
      // A number, date or pattern is typed afresh: the first character
      // typed at the start replaces what the field showed.
      if (first_key && ed.cur == 0 && e.pic.kind != PicKind::kString) {
        ed.text.assign(ed.width, ' ');
      }
      if (!ed.Type(c)) DoBeep();
      continue;
    }
    switch (key) {
      case kKeyEnter:
      case kKeyDown:
      case kKeyCtrlEnter:
        if (Store(e, v, ed.text, before)) return finish(key, EditEnd::kForward);
        DoBeep();  // refused: the cursor stays in the field
        break;
      case kKeyEsc:
        if (ed.text == before) return finish(key, EditEnd::kBackward);
        ed.text = before;
        ed.cur = 0;
        ed.touched = false;
        break;
      case kKeyUp:
        return finish(key, EditEnd::kBackward);
      case kKeyBackspace:
        if (ed.cur == 0) {
          DoBeep();
        } else {
          ed.DeleteAt(--ed.cur);
        }
        break;
      case kKeyDel: ed.DeleteAt(ed.cur); break;
      case kKeyIns:
        if (forced) {
          DoBeep();
        } else {
          insert_mode = !insert_mode;
          ed.insert = insert_mode;
        }
        break;
      case kKeyCtrlHome:
        ed.text.assign(ed.width, ' ');
        ed.cur = 0;
        break;
      case kKeyCtrlEnd: std::fill(ed.text.begin() + ed.cur, ed.text.end(), ' '); break;
      case kKeyCtrlBackslash: {
        if (ed.cur >= ed.width) {
          DoBeep();
          break;
        }
        char& c = ed.text[ed.cur];
        if (IsLower(c)) {
          c = static_cast<char>(c - 'a' + 'A');
        } else if (IsUpper(c) && !(e.flags & kUpper)) {
          c = static_cast<char>(c - 'A' + 'a');
        }
        break;
      }
      default:
        if (!ed.Move(key)) DoBeep();
        break;
    }
  }
}

}  // namespace tolva
