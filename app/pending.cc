// Procedures whose screens are still being built. Choosing one beeps and
// returns, so the menus work and nothing pretends to. Each line goes when
// its procedure lands.
#include "app/context.h"
#include "app/procedures.h"

namespace tolva {
namespace {
void NotYetAvailable(Context& ctx) { ctx.screen.Beep(); }
}  // namespace

void SMSTMT(Context& ctx) { NotYetAvailable(ctx); }
void LTRSTMT(Context& ctx) { NotYetAvailable(ctx); }
void DALYRPT(Context& ctx) { NotYetAvailable(ctx); }
void PRLABELS(Context& ctx) { NotYetAvailable(ctx); }

}  // namespace tolva
