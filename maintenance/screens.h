// The screens of the tables and forms of the five files.
#pragma once

#include <span>

#include "maintenance/field_rules.h"
#include "maintenance/named_screen.h"

namespace tolva {

std::span<const NamedScreen> ChargesScreens();       // CHGES, UPDCHGES
std::span<const NamedScreen> AccountsScreens();      // MMACTS, UPDACCTS
std::span<const NamedScreen> DescriptionsScreens();  // DESCRFIL, UPDDESCR
std::span<const NamedScreen> PaymentsScreens();      // PAYMTS, UPDPMTS
std::span<const NamedScreen> FormatsScreens();       // CONAMTABL, UPDCONAM

// The field rules of each form (maintenance/field_rules.h).
std::span<const FieldRule> AccountRules();      // UPDACCTS
std::span<const FieldRule> ChargeRules();       // UPDCHGES
std::span<const FieldRule> PaymentRules();      // UPDPMTS
std::span<const FieldRule> DescriptionRules();  // UPDDESCR
std::span<const FieldRule> FormatRules();       // UPDCONAM

}  // namespace tolva
