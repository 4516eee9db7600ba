// The screens of the accounts procedures.
#pragma once

#include <span>

#include "maintenance/named_screen.h"

namespace tolva {

std::span<const NamedScreen> ChargesByAccountScreens();   // CHGACCT
std::span<const NamedScreen> SingleAccountScreens();      // SNGLACCT
std::span<const NamedScreen> SingleAccountListScreens();  // SGLACTABL
std::span<const NamedScreen> PostingScreens();            // APLYPMT
std::span<const NamedScreen> SmallStatementScreens();     // SMSTMT
std::span<const NamedScreen> LetterStatementScreens();    // LTRSTMT

}  // namespace tolva
