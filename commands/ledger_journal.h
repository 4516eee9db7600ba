// The open items and the waiting payments as a plain-text accounting
// journal in the format ledger and hledger read, for the accountant.
//
// Every open item of RECVABLE.DAT is a transaction on its date:
//
//   2026-12-01 ACME SUPPLY COMPANY
//       ; INV-1042 SERVICE CALL
//       Assets:Receivables:C0001  89.95
//       Equity:Opening balances
//
// so that each customer's receivables account balances to what the summary
// report shows for the customer (a credit is a negative amount). Every
// payment of PAYMNTS.DAT, entered and not yet applied, goes into an account
// of its own, Liabilities:Payments waiting:CUSNO, with the amount negated
// (money received that the customer's items do not show yet). Amounts have
// no commodity. An undated record is dated 1801-01-01 and marked
// "; undated".
//
// A customer number becomes one account name part: trailing blanks removed,
// runs of blanks made one blank (two would end the account name), ':' (the
// part separator) made '-', and a blank number written "_".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tolva {

struct Context;

inline constexpr const char* kReceivablesAccount = "Assets:Receivables";
inline constexpr const char* kWaitingPaymentsAccount = "Liabilities:Payments waiting";
inline constexpr const char* kBalancingAccount = "Equity:Opening balances";

// The account name part of a customer number (code page bytes).
std::string AccountPart(std::string_view cusno);

void WriteLedgerJournal(Context& ctx, const std::function<void(std::string_view)>& write,
                        const std::function<void(int64_t done, int64_t total)>& progress);

}  // namespace tolva
