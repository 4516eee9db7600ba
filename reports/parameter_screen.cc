/*
 * Turns a ParamScreenDef into the callbacks of an input loop and runs it. Completing a field runs
 * its checks, and a check that does not answer kNext decides where the cursor goes; completing the
 * last field runs the print procedure and leaves. The settings themselves live in the context,
 * where the print procedure finds them.
 */
#include "reports/parameter_screen.h"

#include "context/context.h"
#include "maintenance/maintenance.h"
#include "maintenance/pick_list.h"
#include "platform/key_codes.h"

namespace tolva {
namespace {

// The number goes through ctx.CON.CONO both ways: it positions the table on the way in and is
// copied back afterwards, with or without a choice.
void PickFormat(Context& ctx, const ParamField& f) {
  ctx.CON.CONO = ctx.FORMAT_NUMBER;
  ctx.files.CON().GetByKey(KeyId::CON_CONAM);
  int32_t saved_request = 0;
  const bool chosen = PickFromTable(ctx, CONAMTABL, &saved_request);
  ctx.FORMAT_NUMBER = ctx.CON.CONO;
  ctx.screen.ShowTag(f.tag);
  ctx.screen.DisplayFields(f.field);
  if (!chosen) ctx.screen.SelectField(f.back);
}

Flow Check(Context& ctx, const ParamField& f) {
  switch (f.check) {
    case ParamCheck::kLastDate:
      return ctx.LAST_DATE == 0 ? Reject(ctx.screen, f.field) : Flow::kNext;
    case ParamCheck::kStatementDate:
      return ctx.STATEMENT_DATE.blank() ? Reject(ctx.screen, f.field) : Flow::kNext;
    case ParamCheck::kPickFormat:
      PickFormat(ctx, f);
      return Flow::kNext;
  }
  return Flow::kNext;
}

}  // namespace

void RunParamScreen(Context& ctx, const ParamScreenDef& def) {
  Screen& s = ctx.screen;
  const int print_field = param_screen_detail::FieldCount(*def.screen);
  InputLoopDef loop;
  bool shows_tags = false;
  for (const ParamField& f : def.fields) shows_tags |= f.tag != 0;
  if (shows_tags) {
    loop.before_pass = [&] {
      for (const ParamField& f : def.fields) {
        if (f.tag != 0) s.ShowTag(f.tag);
      }
      return Flow::kNext;
    };
  }
  loop.action = [&](int field) {
    if (field == 1) return s.LastKey() == kKeyEsc ? Flow::kLeave : Flow::kNext;
    for (const ParamField& f : def.fields) {
      if (f.field != field) continue;
      const Flow checked = Check(ctx, f);
      // The loop goes on after a passed check, so a field listed twice gets both of its checks.
      if (checked != Flow::kNext) return checked;
    }
    // Placed after the checks, because the last field may itself be a setting and must pass before
    // anything prints.
    if (field != print_field) return Flow::kNext;
    ctx.REQUEST_MODE = kRequestChange;
    s.Present();
    def.print(ctx);
    return Flow::kLeave;
  };
  RunScreenForm(s, *def.screen, loop);
}

}  // namespace tolva
