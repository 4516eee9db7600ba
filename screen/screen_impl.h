// The inside of the screen services, shared by the files that implement
// them (cells, windows, elements, field values, the field editors, the
// boxes). Nothing outside screen/ includes this header.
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
#include "screen/screen.h"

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

// What an open window knows about one of its elements.
struct ElemState {
  int group = -1;       // index of the repeat group element it belongs to
  int field = 0;        // field number (entry, menu, pause, bar); 0 otherwise
  int menu = -1;        // items: index of their menu element
  uint8_t attr = 0x07;  // resolved colour
  uint8_t sel = 0x70;   // resolved selected colour
};

struct FieldState {
  int elem = 0;             // index of the field's element
  std::vector<int> items;   // menus: element indices of their items
  bool edited = false;      // edited since the window opened (backwards rule)
  int marked = 0;           // menus: item shown highlighted while not edited
};

struct Window {
  const ScreenDef* def = nullptr;
  int row = 1;  // screen position of the top-left cell
  int col = 1;
  int rows = 0;
  int cols = 0;
  std::vector<Cell> saved;     // what was under the window
  CursorState cursor_before;   // the cursor when it opened
  std::vector<ElemState> elems;
  std::vector<FieldState> fields;  // field n is fields[n - 1]
  int current = 0;  // field the last input ended in
  int next = 1;     // field the next input edits; 0: none (the last field)

  const Elem& elem(int index) const { return def->elems[index]; }
  const Elem& field_elem(int field) const { return elem(fields[field - 1].elem); }
  int field_count() const { return static_cast<int>(fields.size()); }
};

// A box that shows over everything (stop, halt, device error): where it
// stands and its colour.
struct BoxSpec {
  int row, col, rows, cols;
  uint8_t colour;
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

  CellGrid cells{};
  CursorState cursor;  // as the procedures (or the entry editor) set it
  std::vector<std::unique_ptr<Window>> windows;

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

  Window* top() const { return windows.empty() ? nullptr : windows.back().get(); }

  // --- cells (cells.cc) ---------------------------------------------------
  static bool OnScreen(int row, int col) {
    return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
  }
  Cell& at(int row, int col) { return cells[row - 1][col - 1]; }
  // Draws `text` from (row, col) in `attr`; a NUL leaves its cell alone.
  // Cells off the screen or beyond `max_col` are not drawn.
  void PutText(int row, int col, std::string_view text, uint8_t attr,
               int max_col = kScreenCols);
  void SetAttrs(int row, int col, int rows, int cols, uint8_t attr);
  void Fill(int row, int col, int rows, int cols, uint8_t ch, uint8_t attr);
  std::string ReadText(int row, int col, int width) const;
  std::vector<Cell> Save(int row, int col, int rows, int cols) const;
  void Restore(int row, int col, int rows, int cols, const std::vector<Cell>& saved);
  // Blanks the area: in the default colour when one is set, else keeping
  // each cell's colour.
  void Blank(int row, int col, int rows, int cols);
  // The colour blanking uses where a cell has none to keep: the default
  // colour, else the topmost window's, else white on black.
  uint8_t BlankAttr() const;
  // A double-line frame; with `fill` the inside is blanked in `attr`,
  // otherwise it is left alone. Rows listed in `dividers` (relative to the
  // frame, 0 = none) carry a divider with T-junctions.
  void DrawFrame(int row, int col, int rows, int cols, uint8_t attr, bool fill,
                 std::span<const int8_t> dividers = {});
  // `text` centred in the `width` cells from `col`.
  void PutCentred(int row, int col, int width, std::string_view text, uint8_t attr);
  // A box over everything: a blanked frame with `title` in its top border.
  void DrawBox(const BoxSpec& box, std::string_view title);
  // `text` centred on row `row` (counted from 1 in the box) inside the box.
  void PutInBox(const BoxSpec& box, int row, std::string_view text) {
    PutCentred(box.row + row - 1, box.col + 2, box.cols - 4, text, box.colour);
  }

  // --- keys (accept_input.cc) -------------------------------------------
  // Presents the screen and waits for a key. Ctrl-Break opens the stop box
  // and the wait goes on when the operator continues.
  int ReadKey();
  bool Alerted(int key) const;
  void DoBeep() { platform.speaker->Beep(150, 16); }

  // --- elements (elements.cc) ---------------------------------------------
  // The screen position of repetition `rep` (1-based) of element `index`.
  std::pair<int, int> ElemPos(const Window& w, int index, int rep) const;
  int GroupSize(const Window& w, int group) const;
  // The repetition the group's index variable names: 1 when it is 0 or out
  // of range; 1 for elements outside any group.
  int CurrentRep(const Window& w, int index) const;
  // The group's index variable: the repeat element's, else its bar's.
  Var GroupIndex(const Window& w, int group) const;
  Var VarOf(const Elem& e) const;
  // A field reference resolved against `base` (0 = base itself, kRelative
  // + k = k fields after it), kept inside 1..field count; 0 without fields.
  static int Resolve(const Window& w, int ref, int base);
  static bool IsPlaceholder(const Elem& e) {
    return e.kind == Kind::kEntry && e.pic.none();
  }
  static bool IsField(Kind k) { return IsFieldKind(k); }
  // The number of characters an entry or display field shows.
  static int FieldWidth(const Elem& e, const Var& v);
  void BuildElems(Window& w);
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

  // --- field editors ------------------------------------------------------
  EditEnd EditEntry(Window& w, int field);  // entry_edit.cc
  EditEnd EditMenu(Window& w, int field);   // menu_input.cc
  EditEnd EditPause(Window& w, int field);  // bar_input.cc
  EditEnd EditBar(Window& w, int field);    // bar_input.cc

  // --- boxes ----------------------------------------------------------------
  // The stop box showing `text` as it stands (stop_box.cc).
  void StopBox(std::string_view text);
  bool StopBox(std::string_view text, const StopChoices& choices);
};

}  // namespace tolva
