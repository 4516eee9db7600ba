// The parameter screens of the reports.
#pragma once

#include <span>

#include "maintenance/named_screen.h"

namespace tolva {

std::span<const NamedScreen> DailyReportScreens();  // DALYRPT
std::span<const NamedScreen> LabelsScreens();       // PRLABELS

}  // namespace tolva
