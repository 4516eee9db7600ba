// The activity statement: what a customer was billed, what they paid and
// what they owe for a period, from the account's story
// (reports/account_history.h): the previous balance, a row per charge,
// credit, edit and deletion at its full amount, a row per posted payment at
// its full amount followed by the items it paid, and the amount due. Every
// change of the balance the story tells lands in exactly one of the two
// columns, so that
//   previous + charges - payments = amount due = the story's closing balance.
// Payments entered and not yet posted change no balance and are not shown.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/fixed_string.h"
#include "reports/account_history.h"
#include "reports/aging.h"

namespace tolva {

struct Context;

struct StatementRow {
  int32_t date = 0;  // the item's or payment's own date; 0 prints blank
  Str<8> ref;
  std::string desc;  // at most 24 characters
  bool in_charges = false, in_payments = false, shows_balance = false;
  int64_t charge = 0;   // cents, when in_charges (an edit down or a deletion is negative)
  int64_t payment = 0;  // cents, when in_payments (a payment at its full amount, a credit)
  int64_t balance = 0;  // cents owed after the row, when shows_balance
};

struct ActivityStatement {
  Str<5> cusno;
  Str<25> name;
  int64_t previous = 0;  // cents owed at the period's start
  std::vector<StatementRow> rows;
  int64_t charges = 0;   // the charges column summed
  int64_t payments = 0;  // the payments column summed
  int64_t amount_due = 0;  // previous + charges - payments; negative: a credit
  bool activity() const { return !rows.empty(); }
};

// The statement of `story` (read for the statement's period).
ActivityStatement StatementFromStory(const AccountStory& story);

// What a run of statements is asked for: the period (day numbers), the
// story read to its end when `to_the_end` (a period that runs to today),
// and whether every customer gets one or only those with a balance or
// activity in the period. The letterhead is the company format in the CON
// buffer. Set by whoever starts the run, read by PrintActivityStatements.
struct ActivityStatementRequest {
  int32_t from = 0;
  int32_t to = 0;
  bool to_the_end = true;
  bool all = false;
  // Left by the run: a line for each statement whose story the journal
  // could not tell whole ("C0001: THE FILE DIFFERS ..."); each such
  // statement says so under its amount due.
  std::vector<std::string> doubts;
};

// The statements of the customers in customer-number order (those on file,
// and those with open items but no account), through the report service on
// 66-line forms, each a document of its own named
// "ACTSTMT-<customer number>-<to as YYYY-MM-DD>". Reads the request from the
// context's locals. Changes no file. The aging line ages the open items on
// file at the period's last day, in the columns `tolva aging` prints. A
// statement whose story is not whole (reports/account_history_report.h,
// AccountStoryNotes) prints the notes under its amount due, and they are
// left in the request's `doubts`.
void PrintActivityStatements(Context& ctx);

// Cents as the statements print them: "1,234.56", a credit "12.85-".
std::string StatementMoney(int64_t cents);

}  // namespace tolva
