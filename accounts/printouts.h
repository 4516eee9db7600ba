// The report definitions of the two statements.
#pragma once

#include <span>

#include "reports/named_report.h"

namespace tolva {

std::span<const NamedReport> SmallStatementPrintouts();   // PRSMSTMTS
std::span<const NamedReport> LetterStatementPrintouts();  // LTRSIZSTMT

}  // namespace tolva
