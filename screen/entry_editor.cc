/*
 * Edits one entry field from the keyboard. The constructor takes the text the field shows as a
 * working copy; Run then redraws it, reads a key and lets Key pass it to one member, until a
 * member returns an end instead of nullopt. Every end goes through Finish, which redraws from the
 * variable, so a member that keeps the input has to write the variable first. Completing and
 * alerted keys do so through Store, a sign key directly, and leaving backwards drops the typed
 * text.
 */
#include "screen/entry_editor.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <tuple>

#include "base/key_table.h"
#include "platform/key_codes.h"
#include "screen/screen_impl.h"

namespace tolva {
namespace {

bool IsLower(char c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }

bool IsSignKey(int key) {
  return key == '+' || key == '-' || key == kKeyPadPlus || key == kKeyPadMinus;
}

}  // namespace

bool EntryEdit::Type(char c) {
  if (cur >= width) return false;
  if (insert) {
    // The last cell must be blank, since the resize below cuts off what the insertion pushes past
    // the width: in four cells, x typed at 1 turns "ab  " into "axb ", while "abcd" refuses it.
    if (text[width - 1] != ' ') return false;
    text.insert(text.begin() + cur, c);
    text.resize(width);
  } else {
    text[cur] = c;
  }
  ++cur;
  return true;
}

// The blank added at the end keeps the text exactly `width` long. At cur == width there is nothing
// to delete.
void EntryEdit::DeleteAt(int pos) {
  if (pos >= width) return;
  text.erase(text.begin() + pos);
  text.push_back(' ');
}

// A blank text gives 0 and a full one gives `width`, so End in a full field puts the cursor past
// the last cell.
int EntryEdit::EndPos() const {
  size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

bool EntryEdit::Move(int key) {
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
      // Tab stops lie every 8 cells: from 3 to 8, from 8 to 16. A stop outside the field is
      // refused, as from 8 in a field of 10.
      if ((cur / 8 + 1) * 8 >= width) return false;
      cur = (cur / 8 + 1) * 8;
      return true;
    case kKeyShiftTab:
      if (cur == 0) return false;
      // Subtracting 1 first makes a cursor standing on a stop go to the one before: 10 goes to 8,
      // but 8 goes to 0.
      cur = (cur - 1) / 8 * 8;
      return true;
    default:
      return false;
  }
}

// The members are initialised in the order the class declares them; `before_` is computed from
// `e_` and `v_`, so it must stay declared after both.
EntryEditor::EntryEditor(Screen::Impl& s, Window& w, int field)
    : s_(s),
      index_(w.fields[field - 1].elem),
      e_(w.elem(index_)),
      v_(s.VarOf(e_)),
      st_(w.elems[index_]),
      right_(w.right_edge()),
      before_(s.Shown(e_, v_)),
      forced_((e_.flags & (kInsert | kOverwrite)) != 0),
      saved_cursor_(s.cursor) {
  std::tie(row_, col_) = ElemPos(w, index_, s.CurrentRep(w, index_));
  ed_.text = before_;
  // At least one cell, because Type reads text[width - 1] and the cursor needs a place to stand.
  ed_.width = std::max(static_cast<int>(before_.size()), 1);
  ed_.text.resize(ed_.width, ' ');
  ed_.insert = (e_.flags & kInsert) ? true : (e_.flags & kOverwrite) ? false : s.insert_mode;
  s.last_area = FieldArea{row_, col_, ed_.width};
}

EditEnd EntryEditor::Run() {
  for (;;) {
    s_.cells.PutText(row_, col_, ed_.text, st_.sel, right_);
    s_.cursor = CursorState{true, row_, col_ + std::min(ed_.cur, ed_.width - 1)};
    key_ = s_.ReadKey();
    // Taken before `touched` is set, so it holds for the first key only, and again for the first
    // key after Undo has reset the flag.
    first_key_ = !ed_.touched;
    ed_.touched = true;
    if (const Step end = Key()) return *end;
  }
}

EntryEditor::Step EntryEditor::Key() {
  static constexpr KeyBinding<EntryEditor, Step> kKeys[] = {
      {kKeyEnter, &EntryEditor::Complete},
      {kKeyDown, &EntryEditor::Complete},
      {kKeyCtrlEnter, &EntryEditor::Complete},
      {kKeyEsc, &EntryEditor::Undo},
      {kKeyUp, &EntryEditor::Back},
      {kKeyBackspace, &EntryEditor::Backspace},
      {kKeyDel, &EntryEditor::Delete},
      {kKeyIns, &EntryEditor::ToggleMode},
      {kKeyCtrlHome, &EntryEditor::ClearAll},
      {kKeyCtrlEnd, &EntryEditor::ClearToEnd},
      {kKeyCtrlBackslash, &EntryEditor::FlipCase},
  };
  // Alerted keys go before the table, so an alerted Enter ends the edit as kAlerted and not as
  // kForward.
  if (s_.Alerted(key_)) return Alert();
  if (e_.pic.kind == PicKind::kNumber && IsSignKey(key_)) return Sign();
  if (IsCharKey(key_)) return Character();
  const auto handle = HandlerOf(kKeys, key_);
  return handle ? (this->*handle)() : Cursor();
}

EntryEditor::Step EntryEditor::Finish(EditEnd end) {
  s_.last_key = key_;
  s_.cursor = saved_cursor_;
  s_.cells.PutText(row_, col_, s_.Shown(e_, v_), st_.attr, right_);
  return end;
}

EntryEditor::Step EntryEditor::Alert() {
  // Store fails when the text does not parse; except for Ctrl-Esc, the alerted key is then refused
  // and the edit goes on.
  if (s_.Store(e_, v_, ed_.text, before_)) return Finish(EditEnd::kAlerted);
  // Ctrl-Esc always leaves; what cannot be stored is dropped.
  if (key_ == kKeyCtrlEsc) return Finish(EditEnd::kAlerted);
  return Refuse();
}

EntryEditor::Step EntryEditor::Sign() {
  // An unedited field starts from the variable itself, not from its shown text, so decimals the
  // mask hides survive. The old sign is dropped before the new one is set: '-' on -5 leaves -5,
  // '+' makes it 5.
  double value = v_.number();
  if (ed_.text != before_ && !ParseNumber(ed_.text, e_.pic.mask, &value)) return Refuse();
  value = std::abs(value);
  v_.SetNumber(key_ == '-' || key_ == kKeyPadMinus ? -value : value);
  return Finish(EditEnd::kForward);
}

EntryEditor::Step EntryEditor::Character() {
  char c = static_cast<char>(key_);
  if (UpperOnly() && IsLower(c)) c = static_cast<char>(c - 'a' + 'A');
  // A number, date or pattern is typed afresh: the first character typed
  // at the start replaces what the field showed.
  if (first_key_ && ed_.cur == 0 && e_.pic.kind != PicKind::kString) {
    // Blanking also frees the last cell; otherwise insert mode would refuse the first character
    // over a value that fills the field.
    ed_.text.assign(ed_.width, ' ');
  }
  if (!ed_.Type(c)) return Refuse();
  return std::nullopt;
}

EntryEditor::Step EntryEditor::Complete() {
  if (s_.Store(e_, v_, ed_.text, before_)) return Finish(EditEnd::kForward);
  return Refuse();  // the cursor stays in the field
}

EntryEditor::Step EntryEditor::Undo() {
  if (ed_.text == before_) return Finish(EditEnd::kBackward);
  ed_.text = before_;
  ed_.cur = 0;
  // Counts as a fresh start: the next character typed into a number, date or pattern replaces the
  // whole text again.
  ed_.touched = false;
  return std::nullopt;
}

EntryEditor::Step EntryEditor::Back() { return Finish(EditEnd::kBackward); }

EntryEditor::Step EntryEditor::Backspace() {
  if (ed_.cur == 0) return Refuse();
  // The cursor steps left first, then the cell it lands on is removed: with "abc" and the cursor
  // at 2, b goes and the cursor stands at 1.
  ed_.DeleteAt(--ed_.cur);
  return std::nullopt;
}

EntryEditor::Step EntryEditor::Delete() {
  ed_.DeleteAt(ed_.cur);
  return std::nullopt;
}

EntryEditor::Step EntryEditor::ToggleMode() {
  if (forced_) return Refuse();
  // The mode is kept in the shared screen state as well as in this edit, so later fields that fix
  // no mode start with it.
  s_.insert_mode = !s_.insert_mode;
  ed_.insert = s_.insert_mode;
  return std::nullopt;
}

EntryEditor::Step EntryEditor::ClearAll() {
  ed_.text.assign(ed_.width, ' ');
  ed_.cur = 0;
  return std::nullopt;
}

EntryEditor::Step EntryEditor::ClearToEnd() {
  std::fill(ed_.text.begin() + ed_.cur, ed_.text.end(), ' ');
  return std::nullopt;
}

EntryEditor::Step EntryEditor::FlipCase() {
  // Past the last cell there is no character to change.
  if (ed_.cur >= ed_.width) return Refuse();
  char& c = ed_.text[ed_.cur];
  if (IsLower(c)) {
    c = static_cast<char>(c - 'a' + 'A');
  } else if (IsUpper(c) && !UpperOnly()) {
    c = static_cast<char>(c - 'A' + 'a');
  }
  return std::nullopt;
}

// Keys without a handler end up here too; Move returns false for those it does not know, and they
// beep.
EntryEditor::Step EntryEditor::Cursor() {
  if (!ed_.Move(key_)) return Refuse();
  return std::nullopt;
}


}  // namespace tolva
