// The report definitions of the reports, listings and labels.
#pragma once

#include <span>

#include "reports/named_report.h"

namespace tolva {

std::span<const NamedReport> DailyReportPrintouts();    // DALYRPTPR
std::span<const NamedReport> PeriodReportPrintouts();   // DETPRDPRNT, SUMPRDPRNT
std::span<const NamedReport> PaymentListingPrintouts(); // PMTLIST
std::span<const NamedReport> AccountListingPrintouts(); // LSTACCTS
std::span<const NamedReport> LabelsPrintouts();         // PRTLABELS
std::span<const NamedReport> FormatListingPrintouts();  // CONAMLIST
std::span<const NamedReport> AgingPrintouts();          // PrintAging
std::span<const NamedReport> HistoryPrintouts();        // PrintPostingHistory
std::span<const NamedReport> AccountHistoryPrintouts(); // the account's story
std::span<const NamedReport> ActivityStatementPrintouts(); // PrintActivityStatements
std::span<const NamedReport> PeriodJournalPrintouts();  // the sales journal, the cash receipts

}  // namespace tolva
