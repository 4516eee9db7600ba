/*
 * Runs a table in selection mode and reads the outcome from REQUEST_MODE before restoring the
 * caller's value over it.
 */
#include "maintenance/pick_list.h"

#include "context/context.h"

namespace tolva {

bool PickFromTable(Context& ctx, void (*table)(Context&), int32_t* saved_request) {
  *saved_request = ctx.REQUEST_MODE;
  ctx.REQUEST_MODE = kRequestSelect;
  table(ctx);
  const bool chosen = ctx.REQUEST_MODE == kRequestDone;
  ctx.REQUEST_MODE = static_cast<int16_t>(*saved_request);
  return chosen;
}

}  // namespace tolva
