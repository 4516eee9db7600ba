// The editor of one entry field: the keys of a text, number, date or
// pattern field, the insert and overwrite modes, and the conversion into
// the field's variable on completion.
#pragma once

#include <optional>
#include <string>

#include "screen/screen_impl.h"

namespace tolva {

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

  // Types `c` at the cursor (inserting or over the character there); false
  // when it does not fit.
  bool Type(char c);
  // Deletes the character at `pos`, the rest moving left.
  void DeleteAt(int pos);
  // Just after the last non-blank character.
  int EndPos() const;
  // The cursor keys; false when the key is refused.
  bool Move(int key);
};

// One edit of an entry field: the loop that shows the text and reads the
// keys, and one member per key. A key's member either goes on editing
// (nullopt) or ends the edit.
class EntryEditor {
 public:
  // Field `field` of `w`, the topmost window of `s`.
  EntryEditor(Screen::Impl& s, Window& w, int field);
  // Edits until the field is completed (its text stored in the variable),
  // left backwards, or ended by an alerted key; the field then shows its
  // variable again.
  EditEnd Run();

 private:
  using Step = std::optional<EditEnd>;

  // The key read, to its member: an alerted key first, then a sign in a
  // number field, a character, the key table, the cursor keys.
  Step Key();
  // A key the procedure alerted: the text stored, the edit ends.
  Step Alert();
  // A sign in a number field: the value with that sign, and the edit ends.
  Step Sign();
  Step Character();
  // The key table's members.
  Step Complete();    // Enter, Down, Ctrl-Enter
  Step Undo();        // Esc: the text as it was; unchanged, leave backwards
  Step Back();        // Up
  Step Backspace();
  Step Delete();      // Del
  Step ToggleMode();  // Ins
  Step ClearAll();    // Ctrl-Home
  Step ClearToEnd();  // Ctrl-End
  Step FlipCase();    // Ctrl-Backslash
  // The cursor keys, and the refusal of every other key.
  Step Cursor();

  // Ends the edit: the field shows its variable again, in its own colour.
  Step Finish(EditEnd end);
  Step Refuse() {
    s_.DoBeep();
    return std::nullopt;
  }
  bool UpperOnly() const { return (e_.flags & kUpper) != 0; }

  Screen::Impl& s_;
  const int index_;  // the field's element
  const Elem& e_;
  const Var v_;
  const ElemState& st_;
  int row_ = 0;  // where the field stands on the screen
  int col_ = 0;
  const int right_;  // the window's last column
  const std::string before_;  // what the field showed
  const bool forced_;  // the field fixes insert or overwrite
  const CursorState saved_cursor_;
  EntryEdit ed_;
  int key_ = 0;
  bool first_key_ = false;
};

}  // namespace tolva
