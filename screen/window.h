// An open window: the screen definition it was opened from, where it
// stands, what was under it, and what it knows about its elements and
// fields; and the geometry of its elements.
//
// Screen positions are 1-based (row 1..25, column 1..80). Element positions
// are relative to their window, also 1-based.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "screen/screen_def.h"

namespace tolva {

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
  int right_edge() const { return col + cols - 1; }  // the last column
};

// Numbers the fields, gathers each menu's items and puts each element in
// its repeat group (elems and fields of a window whose def is set).
void BuildElems(Window& w);
// The screen position of repetition `rep` (1-based) of element `index`.
std::pair<int, int> ElemPos(const Window& w, int index, int rep);
// The repetitions of a group (1 for `group` -1: outside any group).
int GroupSize(const Window& w, int group);
// A field reference resolved against `base` (0 = base itself, kRelative
// + k = k fields after it), kept inside 1..field count; 0 without fields.
int ResolveField(const Window& w, int ref, int base);
// An entry without a picture: a field the input stops on, edited never.
inline bool IsPlaceholder(const Elem& e) { return e.kind == Kind::kEntry && e.pic.none(); }

}  // namespace tolva
