/*
 * Drives the topmost window in passes, each taking input once and then running field actions,
 * until a hook, an action or Ctrl-Esc ends it. The screen carries the state between passes: a
 * field selected by Reject or by an action is where the next input starts. RunScreenForm opens the
 * window first, since showing fields and taking input both work on the topmost one.
 */
#include "screen/input_loop.h"

#include "platform/key_codes.h"

namespace tolva {

void RunInputLoop(Screen& screen, const InputLoopDef& loop) {
  for (;;) {
    if (loop.before_pass && loop.before_pass() == Flow::kLeave) return;
    if (screen.LastFieldNumber() == 0) return;  // nothing to take input in
    screen.ClearAlerts();
    screen.AlertKey(kKeyCtrlEsc);
    screen.AlertKey(kKeyCtrlEnter);
    screen.AcceptInput();
    if (screen.LastKey() == kKeyCtrlEsc) return;
    if (loop.after_input) loop.after_input();
    const int field = screen.CurrentField();
    int upper = field;
    if (screen.LastKey() == kKeyCtrlEnter && field != loop.ctrl_enter_exempt) {
      screen.UpdateVariables();
      upper = loop.ctrl_enter_upper == kLastField ? screen.LastFieldNumber()
                                                  : loop.ctrl_enter_upper;
      if (loop.ctrl_enter_select) screen.SelectField(loop.ctrl_enter_select);
    }
    // An upper end below the field runs nothing: field 2 with upper end 1.
    for (int f = field; f <= upper; ++f) {
      const Flow flow = loop.action ? loop.action(f) : Flow::kNext;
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

void RunScreenForm(Screen& screen, const ScreenDef& def, const InputLoopDef& loop) {
  WindowScope window(screen, def);
  screen.CursorOff();
  screen.DisplayFields();
  RunInputLoop(screen, loop);
}

}  // namespace tolva
