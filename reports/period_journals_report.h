// PrintSalesJournal and PrintCashReceipts, the period journals
// (reports/period_journals.h) as printouts through the report service (80
// columns, 66-line pages): a line per charge or receipt, the totals of
// each day and of the period, and where the journal could not be read
// whole, a line saying what was left out.
#pragma once

#include "reports/period_journals.h"

namespace tolva {

struct Context;

void PrintSalesJournal(Context& ctx, const SalesJournal& sales);
void PrintCashReceipts(Context& ctx, const CashReceipts& cash);

// "EDITED  2/03/27": the last change a person made since, and its day;
// "" when there was none.
std::string LaterText(const LaterChanges& later);

}  // namespace tolva
