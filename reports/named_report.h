// A print procedure's report definition by name, with the form it prints
// on, for the check that walks all of them (every line no wider than the
// form, every field inside the blank run of its line, header, page length
// and footer adding up to the form's length).
//
// Each file of print procedures hands out its own list; each folder
// declares its lists in its printouts.h.
#pragma once

#include <span>
#include <string_view>

#include "reports/report_def.h"

namespace tolva {

struct NamedReport {
  std::string_view name;
  const ReportDef* report = nullptr;
  int form_lines = 66;  // the page length the printer is set to
  int form_width = 80;  // the characters a line of the form holds
};

}  // namespace tolva
