// tolva print sales-journal and tolva print cash-receipts: the period
// journals (reports/period_journals.h) as a printout, through the report
// service to the printer, a file or a PDF, or as CSV, a row per charge,
// receipt and step. What the journal could not give is said on stderr,
// and the exit status is then 1, whatever was written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolva {

// Whether `printout` is one of the two.
bool IsPeriodJournal(std::string_view printout);

// Prints (or with `csv` writes) `printout` of the period `from` .. `to`
// to `output` (-o's or --pdf's destination; "" the printer, for CSV
// standard output). The exit status.
int RunPeriodJournal(const std::string& printout, int32_t from, int32_t to, bool csv,
                     const std::string& output);

}  // namespace tolva
