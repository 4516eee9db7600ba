// A procedure's screen definition by name, for checks that walk all of them
// (every element inside its window, no two fields on the same cells, the
// field numbers a table or form relies on).
//
// Each file of procedures hands out its own list; each folder declares its
// lists in its screens.h. The lists and everything they point to are static
// data that live for the whole program.
#pragma once

#include <span>
#include <string_view>

#include "maintenance/browse_table.h"
#include "maintenance/update_form.h"
#include "screen/screen_def.h"

namespace tolva {

// One procedure's screen, with the table or form parameters behind it
// (null when the procedure is neither, as the menus and parameter screens).
struct NamedScreen {
  std::string_view name;
  const ScreenDef* screen = nullptr;
  const TableDef* table = nullptr;
  const FormDef* form = nullptr;
};

}  // namespace tolva
