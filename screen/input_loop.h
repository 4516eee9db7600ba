// The procedure-side input loop that every menu, form, parameter screen and
// table runs around accept input:
//
//   1. clear the alerted keys; alert Ctrl-Esc and Ctrl-Enter;
//   2. accept input;
//   3. Ctrl-Esc: leave;
//   4. the upper end of the action range is the field just completed; on
//      Ctrl-Enter copy all fields to their variables and take the upper end
//      the InputLoopDef gives for it instead (and select the field it
//      names, if any);
//   5. run the action of each field from the completed one to the upper
//      end; an action may go on, start a new pass (a rejection, or a jump),
//      or leave.
#pragma once

#include <functional>

#include "screen/screen.h"

namespace tolva {

enum class Flow {
  kNext,     // run the next action of the range
  kNewPass,  // abandon the rest of the range; next pass
  kLeave,    // leave the procedure
};

inline constexpr int kLastField = -1;

struct InputLoopDef {
  // Upper end of the range after Ctrl-Enter: a field number or kLastField.
  int ctrl_enter_upper = kLastField;
  // Field selected after Ctrl-Enter (0: none).
  int ctrl_enter_select = 0;
  // A field on which Ctrl-Enter is left to that field's own action (the
  // bar of a table): no copy, range = that field alone.
  int ctrl_enter_exempt = 0;
  // Runs at the top of every pass; kLeave leaves the procedure.
  std::function<Flow()> before_pass;
  // Runs after accept input when the key was not Ctrl-Esc.
  std::function<void()> after_input;
  // The field actions.
  std::function<Flow(int field)> action;
};

void RunInputLoop(Screen& screen, const InputLoopDef& loop);

// A screen form's whole life: opens the window of `def`, hides the cursor,
// shows every field's variable, runs the loop until an action leaves, and
// closes the window.
void RunScreenForm(Screen& screen, const ScreenDef& def, const InputLoopDef& loop);

// Beeps, selects `field` and starts a new pass: how an action rejects.
Flow Reject(Screen& screen, int field);

}  // namespace tolva
