#include "reports/parameter_screen.h"

#include "context/context.h"
#include "platform/key_codes.h"

namespace tolva {

Flow LeaveOnEsc(Screen& screen) { return screen.LastKey() == kKeyEsc ? Flow::kLeave : Flow::kNext; }

Flow RequireLastDate(Context& ctx, int field) {
  return ctx.LAST_DATE == 0 ? Reject(ctx.screen, field) : Flow::kNext;
}

Flow RequireStatementDate(Context& ctx, int field) {
  return ctx.STATEMENT_DATE.blank() ? Reject(ctx.screen, field) : Flow::kNext;
}

void PrintFromScreen(Context& ctx, void (*print)(Context&)) {
  ctx.REQUEST_MODE = kRequestChange;
  ctx.screen.Present();
  print(ctx);
}

}  // namespace tolva
