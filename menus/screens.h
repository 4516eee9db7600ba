// The screens of the title and the menus.
#pragma once

#include <span>

#include "maintenance/named_screen.h"

namespace tolva {

std::span<const NamedScreen> MainMenuScreens();  // MAIN_MENU, TITLE
std::span<const NamedScreen> SubMenuScreens();   // PMTMENU ... CONAMS

}  // namespace tolva
