// The inside of the screen services, shared by the files that implement
// them: the input state, the field values and the boxes. The cell buffer
// (screen/cell_buffer.h), the window stack (screen/window_stack.h) and the
// field editors (screen/entry_editor.h, screen/menu_editor.h,
// screen/bar_editor.h) are classes of their own that work through it. Nothing outside screen/
// includes this header.
//
// Screen positions are 1-based (row 1..25, column 1..80). Element positions
// are relative to their window, also 1-based.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "screen/cell_buffer.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "screen/window_stack.h"

namespace tolva {

struct StopChoices;  // stop_box.cc

// Where a field, item, or blanked or scrolled area was last: the default
// placement of the next window is taken from it.
struct FieldArea {
  int row = 1;
  int col = 1;
  int width = kScreenCols;
};

// How the edit of one field ended.
enum class EditEnd {
  kForward,   // completed
  kBackward,  // left towards earlier fields
  kAlerted,   // an alerted key: completed, with that key
};

// Saves the cells under a box and the cursor, hides the cursor, and puts
// both back when it goes.
class Overlay {
 public:
  Overlay(Screen::Impl& s, const BoxSpec& box);
  ~Overlay();
  Overlay(const Overlay&) = delete;
  Overlay& operator=(const Overlay&) = delete;

 private:
  Screen::Impl& s_;
  int row_, col_, rows_, cols_;
  std::vector<Cell> saved_;
  CursorState cursor_;
};

struct Screen::Impl {
  Impl(Platform& p, Context& c) : platform(p), ctx(c) {}

  Platform& platform;
  Context& ctx;

  CellBuffer cells;
  CursorState cursor;  // as the procedures (or the entry editor) set it
  WindowStack windows{*this};

  // Input state, global across windows.
  int last_key = 0;
  int chosen = 0;
  std::vector<std::pair<int, int>> alerts;  // at most kMaxAlerts ranges
  bool insert_mode = false;                 // overwrite at start
  FieldArea last_area;                      // the whole screen at start
  int default_attr = -1;                    // -1: blanking uses the window's
  bool in_stop_box = false;
  bool in_fatal = false;
  std::string diagnostic_dir = ".";

  static constexpr int kMaxAlerts = 16;

  Window* top() const { return windows.top(); }

  // --- blanking (cells.cc; the cell primitives: screen/cell_buffer.h) -------
  // Blanks the area: in the default colour when one is set, else keeping
  // each cell's colour.
  void Blank(int row, int col, int rows, int cols);
  // The colour blanking uses where a cell has none to keep: the default
  // colour, else the topmost window's, else white on black.
  uint8_t BlankAttr() const;

  // --- keys (accept_input.cc) -------------------------------------------
  // Presents the screen and waits for a key. Ctrl-Break opens the stop box
  // and the wait goes on when the operator continues.
  int ReadKey();
  bool Alerted(int key) const;
  void DoBeep() { platform.speaker->Beep(150, 16); }

  // --- elements (elements.cc; their geometry: screen/window.h) ------------
  // The repetition the group's index variable names: 1 when it is 0 or out
  // of range; 1 for elements outside any group.
  int CurrentRep(const Window& w, int index) const;
  // The group's index variable: the repeat element's, else its bar's.
  Var GroupIndex(const Window& w, int group) const;
  Var VarOf(const Elem& e) const;
  // The number of characters an entry or display field shows.
  static int FieldWidth(const Elem& e, const Var& v);
  // Every element's colour, resolved against the cells under it.
  void ResolveColours(Window& w);

  // --- field values (field_values.cc) -------------------------------------
  // The text the field shows for its variable (FieldWidth characters).
  std::string Shown(const Elem& e, const Var& v) const;
  // Converts `text` typed into (or read from) an entry field back into its
  // variable. `before` is what the field showed for the variable: an
  // unchanged text keeps the variable as it is (a date keeps its day
  // number). False, with the variable untouched, when the text does not
  // convert (an invalid date, an unreadable number).
  bool Store(const Elem& e, const Var& v, const std::string& text,
             const std::string& before);
  void DrawEntry(const Window& w, int field, bool selected);
  void DrawDisplay(const Window& w, int index, std::string_view text);
  void DrawItem(const Window& w, int index, bool selected);
  void DrawMenu(const Window& w, int field, int highlighted);
  // The item a menu shows highlighted while it is not edited: the one equal
  // to its variable, or for a menu without one the item chosen last.
  int MenuMark(const Window& w, int field, int chosen_item) const;
  int ItemMatching(const Window& w, int field, std::string_view text) const;

  // --- boxes ----------------------------------------------------------------
  // The stop box showing `text` as it stands (stop_box.cc).
  void StopBox(std::string_view text);
  bool StopBox(std::string_view text, const StopChoices& choices);
};

}  // namespace tolva
