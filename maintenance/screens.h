// The screens of the tables and forms of the five files.
#pragma once

#include <span>

#include "maintenance/named_screen.h"

namespace tolva {

std::span<const NamedScreen> ChargesScreens();       // CHGES, UPDCHGES
std::span<const NamedScreen> AccountsScreens();      // MMACTS, UPDACCTS
std::span<const NamedScreen> DescriptionsScreens();  // DESCRFIL, UPDDESCR
std::span<const NamedScreen> PaymentsScreens();      // PAYMTS, UPDPMTS
std::span<const NamedScreen> FormatsScreens();       // CONAMTABL, UPDCONAM

}  // namespace tolva
