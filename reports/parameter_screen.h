// Field actions that the parameter screens in front of print procedures
// share (the daily report, both statements, the labels).
#pragma once

#include "screen/input_loop.h"

namespace tolva {

struct Context;

// Field 1, the placeholder before the first entry field: Esc that reaches
// it leaves the screen.
Flow LeaveOnEsc(Screen& screen);

// Rejects `field` (beep, cursor back on it) while LAST_DATE is 0.
Flow RequireLastDate(Context& ctx, int field);

// Rejects `field` while STATEMENT_DATE is all blanks.
Flow RequireStatementDate(Context& ctx, int field);

// The completion of a parameter screen: REQUEST_MODE 2, the screen shown as
// it stands, then the print procedure, which runs to its end.
void PrintFromScreen(Context& ctx, void (*print)(Context&));

}  // namespace tolva
