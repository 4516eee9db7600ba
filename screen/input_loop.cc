#include "screen/input_loop.h"

#include "platform/key_codes.h"

namespace tolva {

void RunInputLoop(Screen& screen, const InputLoopSpec& spec) {
  for (;;) {
    if (spec.before_pass && spec.before_pass() == Flow::kLeave) return;
    if (screen.LastFieldNumber() == 0) return;  // nothing to take input in
    screen.ClearAlerts();
    screen.AlertKey(kKeyCtrlEsc);
    screen.AlertKey(kKeyCtrlEnter);
    screen.AcceptInput();
    if (screen.LastKey() == kKeyCtrlEsc) return;
    if (spec.after_input) spec.after_input();
    const int field = screen.CurrentField();
    int upper = field;
    if (screen.LastKey() == kKeyCtrlEnter && field != spec.ctrl_enter_exempt) {
      screen.UpdateVariables();
      upper = spec.ctrl_enter_upper == kLastField ? screen.LastFieldNumber()
                                                  : spec.ctrl_enter_upper;
      if (spec.ctrl_enter_select) screen.SelectField(spec.ctrl_enter_select);
    }
    for (int f = field; f <= upper; ++f) {
      const Flow flow = spec.action ? spec.action(f) : Flow::kNext;
      if (flow == Flow::kLeave) return;
      if (flow == Flow::kNewPass) break;
    }
  }
}

Flow Reject(Screen& screen, int field) {
  screen.Beep();
  screen.SelectField(field);
  return Flow::kNewPass;
}

}  // namespace tolva
