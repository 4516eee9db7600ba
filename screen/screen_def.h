// Screen definitions: the static description of one procedure's window.
//
// A definition is a window (size, colour, fixed position or default
// placement) and a list of elements in drawing order. Positions are (row,
// column) inside the window, counted from 1. Entry fields, menus, pause
// fields and table bars are fields, numbered 1, 2, 3 ... in definition
// order; the other kinds are not.
//
// Instances are written as `inline constexpr` arrays of Elem with
// designated initializers, next to the procedure that opens them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "screen/picture.h"
#include "screen/var.h"

namespace tolva {

enum class Kind : uint8_t {
  kArea,     // colour area: rows x cols get `color`; characters unchanged
  kText,     // constant text; a NUL character leaves its cell untouched
  kBox,      // double-line frame of rows x cols with dividers (a text, drawn
             // as side characters and NULs, so the inside is untouched)
  kDisplay,  // display field: shows `var` (or an assigned value) via `pic`
  kEntry,    // entry field; without a picture it is a placeholder
  kMenu,     // menu field; its items are the kItem elements that follow
  kItem,     // one menu item: `text` at (row, col)
  kPause,    // pause field: waits for one key
  kRepeat,   // repeat group over the next `count` elements
  kBar,      // table bar over the rows of its repeat group
};

// Element colours.
inline constexpr int kUnder = -1;    // the colour under the element's cell
inline constexpr int kReverse = -2;  // selected colour: reverse of its colour

// Colour modifiers.
inline constexpr uint8_t kBlink = 1;
inline constexpr uint8_t kBright = 2;
inline constexpr uint8_t kRev = 4;

// Entry field flags.
inline constexpr uint8_t kUpper = 1;      // a-z become A-Z as typed
inline constexpr uint8_t kLeft = 2;       // left-justify on completion
inline constexpr uint8_t kInsert = 4;     // insert mode forced while edited
inline constexpr uint8_t kOverwrite = 8;  // overwrite mode forced
// Menu flag.
inline constexpr uint8_t kWrap = 16;      // wrapping menu

// Field references: a field number, 0 for the current field, or relative to
// the current field: kRelative + k is the field k places after it.
inline constexpr int kRelative = -16384;
inline constexpr int kPrevField = kRelative - 1;

// Colour numbers of the console.
enum Colour : int {
  kBlack, kBlue, kGreen, kCyan, kRed, kMagenta, kBrown, kWhite,
  kGrey, kLightBlue, kLightGreen, kLightCyan, kLightRed, kLightMagenta, kYellow, kBrightWhite,
};

// A foreground colour on a background colour (yellow on blue = 0x1e).
constexpr int Attr(int fg, int bg) { return (bg << 4) | fg; }

struct Elem {
  Kind kind = Kind::kText;
  int row = 1;
  int col = 1;
  int rows = 1;  // area and box height; bar height
  int cols = 1;  // area and box width; bar width
  int color = kUnder;
  uint8_t mods = 0;
  int sel = kReverse;          // selected colour of fields and items
  std::string_view text = {};  // text, item
  Picture pic = {};            // display, entry
  VarFn var = nullptr;         // display, entry, menu; repeat/bar index
  uint8_t flags = 0;           // entry and menu flags
  int back = 0;                // backwards target (field reference), 0 none
  int tag = 0;                 // display fields: a number the procedure
                               // uses to show a group of them at once
  // kRepeat: repetitions down and across, steps, elements that belong.
  int down = 1;
  int across = 1;
  int row_step = 1;
  int col_step = 0;
  int count = 0;
  // kBox: window rows that carry a double-line divider (0 = unused).
  std::array<int8_t, 2> dividers = {0, 0};
};

struct ScreenDef {
  int rows = 0;
  int cols = 0;
  int attr = 0x07;
  int at_row = 0;  // 0: default placement
  int at_col = 0;
  std::span<const Elem> elems;
};

// Facts a procedure reads from its own definition rather than stating them
// again (and letting the two drift apart). Each is constexpr, so an
// instance's figures are known where its definition is.

// The kinds that are fields, numbered in definition order.
constexpr bool IsFieldKind(Kind k) {
  return k == Kind::kEntry || k == Kind::kMenu || k == Kind::kPause || k == Kind::kBar;
}

// Field `n` (counted from 1), nullptr when the screen has fewer fields.
constexpr const Elem* FieldOf(const ScreenDef& def, int n) {
  for (const Elem& e : def.elems) {
    if (IsFieldKind(e.kind) && --n == 0) return &e;
  }
  return nullptr;
}

// Whether field `n` is a `kind` bound to `var` (`var` not null: under the
// sanitizers a function's address is not known to differ from null at
// compile time). Procedures name the fields
// they handle and check each name with this beside the definition, so a
// field moved in the definition stops the build instead of handing one
// field's action to another.
constexpr bool FieldBinds(const ScreenDef& def, int n, Kind kind, VarFn var) {
  const Elem* e = FieldOf(def, n);
  return e && e->kind == kind && e->var == var;
}

// Whether field `n` is a placeholder: an entry without a picture, which
// shows nothing and marks a step of the procedure.
constexpr bool IsPlaceholderField(const ScreenDef& def, int n) {
  const Elem* e = FieldOf(def, n);
  return e && e->kind == Kind::kEntry && e->pic.none();
}

// Whether field `n` is a pause field.
constexpr bool IsPauseField(const ScreenDef& def, int n) {
  const Elem* e = FieldOf(def, n);
  return e && e->kind == Kind::kPause;
}

// The first element of `kind`, nullptr when there is none.
constexpr const Elem* FirstOfKind(const ScreenDef& def, Kind kind) {
  for (const Elem& e : def.elems) {
    if (e.kind == kind) return &e;
  }
  return nullptr;
}

// The first display field carrying `tag`, nullptr when there is none.
constexpr const Elem* TaggedDisplay(const ScreenDef& def, int tag) {
  for (const Elem& e : def.elems) {
    if (e.kind == Kind::kDisplay && e.tag == tag) return &e;
  }
  return nullptr;
}

// The list area of a screen with a table bar: as many lines as its repeat
// group repeats down, as wide as the bar (0 x 0 without a group or bar).
struct ListArea {
  int lines = 0;
  int width = 0;
};
constexpr ListArea ListAreaOf(const ScreenDef& def) {
  const Elem* group = FirstOfKind(def, Kind::kRepeat);
  const Elem* bar = FirstOfKind(def, Kind::kBar);
  if (!group || !bar) return {};
  return {.lines = group->down, .width = bar->cols};
}

}  // namespace tolva
