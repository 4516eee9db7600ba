// The statement run that both kinds of statements share: one statement per
// customer number with open items dated on or before LAST_DATE, in
// customer-number order, each listing those items oldest first with their
// total. Only the form (page size, line limit, layout) differs.
//
// The customer is looked up by the group's customer number; only when no
// account has that number, by the account name stored on the group's first
// item; when neither finds one, name and address print blank.
//
// Each statement is marked to the printer as a document of its own, named
// "STMT-<customer number>-<last date as YYYY-MM-DD>", so that a printer
// that files documents apart writes one file per customer.
#pragma once

#include <cstdint>

#include "base/fixed_string.h"
#include "reports/report_def.h"

namespace tolva {

struct Context;

struct StatementForm {
  const ReportDef* report = nullptr;  // header: a single CR; footer ends a form
  const Section* heading = nullptr;   // statement heading block, 22 lines
  const Section* line = nullptr;      // one transaction line
  const Section* total = nullptr;     // the total block
  const ReportField* total_field = nullptr;
  // A form is ended after the transaction line printed when REPORT_LINE was
  // above this, and the statement goes on under a new heading.
  int line_limit = 0;
};

// The run's state, a procedure's static locals.
struct StatementLocals {
  int end_of_data = 0;
  Str<5> group_cusno;      // the customer number of the statement printing
  int16_t saved_line = 0;  // REPORT_LINE before the last transaction line
};

// The group customer number, for the heading blocks.
Var GroupCusno(Context& ctx);

// Prints every statement through `form` and closes the report. Reads
// STATEMENT_DATE, LAST_DATE and whatever the form's fields name; changes no
// file.
void PrintStatements(Context& ctx, const StatementForm& form);

}  // namespace tolva
