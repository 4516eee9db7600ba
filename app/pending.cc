// Procedures whose screens are still being built. Choosing one beeps and
// returns, so the menus work and nothing pretends to. Each line goes when
// its procedure lands.
#include "app/context.h"
#include "app/procedures.h"

namespace tolva {
namespace {
void NotYetAvailable(Context& ctx) { ctx.screen.Beep(); }
}  // namespace

void SNGLACCT(Context& ctx) { NotYetAvailable(ctx); }
void SGLACTABL(Context& ctx) { NotYetAvailable(ctx); }
void APLYPMT(Context& ctx) { NotYetAvailable(ctx); }
void SMSTMT(Context& ctx) { NotYetAvailable(ctx); }
void PRSMSTMTS(Context& ctx) { NotYetAvailable(ctx); }
void LTRSTMT(Context& ctx) { NotYetAvailable(ctx); }
void LTRSIZSTMT(Context& ctx) { NotYetAvailable(ctx); }
void DALYRPT(Context& ctx) { NotYetAvailable(ctx); }
void DALYRPTPR(Context& ctx) { NotYetAvailable(ctx); }
void DETPRDPRNT(Context& ctx) { NotYetAvailable(ctx); }
void SUMPRDPRNT(Context& ctx) { NotYetAvailable(ctx); }
void PMTLIST(Context& ctx) { NotYetAvailable(ctx); }
void LSTACCTS(Context& ctx) { NotYetAvailable(ctx); }
void PRLABELS(Context& ctx) { NotYetAvailable(ctx); }
void PRTLABELS(Context& ctx) { NotYetAvailable(ctx); }
void CONAMLIST(Context& ctx) { NotYetAvailable(ctx); }

}  // namespace tolva
