// The screen definitions of the procedures, by name, for checks that walk
// all of them (every element inside its window, no two fields on the same
// cells, the field numbers a table or form relies on).
//
// Each file of procedures hands out its own list; the lists and everything
// they point to are static data that live for the whole program.
#pragma once

#include <span>
#include <string_view>

#include "maintenance/browse_table.h"
#include "maintenance/update_form.h"
#include "screen/screen_def.h"

namespace tolva {

// One procedure's screen, with the table or form parameters behind it
// (null when the procedure is neither, as the menus).
struct NamedScreen {
  std::string_view name;
  const ScreenDef* screen = nullptr;
  const TableDef* table = nullptr;
  const FormDef* form = nullptr;
};

std::span<const NamedScreen> ChargesScreens();           // CHGES, UPDCHGES
std::span<const NamedScreen> AccountsScreens();          // MMACTS, UPDACCTS
std::span<const NamedScreen> DescriptionsScreens();      // DESCRFIL, UPDDESCR
std::span<const NamedScreen> PaymentsScreens();          // PAYMTS, UPDPMTS
std::span<const NamedScreen> FormatsScreens();           // CONAMTABL, UPDCONAM
std::span<const NamedScreen> ChargesByAccountScreens();  // CHGACCT
std::span<const NamedScreen> MainMenuScreens();          // MAIN_MENU, TITLE
std::span<const NamedScreen> SubMenuScreens();           // PMTMENU ... CONAMS

}  // namespace tolva
