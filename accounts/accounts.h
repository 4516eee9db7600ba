// What the accounts floor offers the menus: charges by account, the
// single-account inquiry, payment posting and the two statements (their
// parameter screens and the printing runs behind them).
#pragma once

namespace tolva {

struct Context;

void CHGACCT(Context& ctx);
void SNGLACCT(Context& ctx);
void SGLACTABL(Context& ctx);
void APLYPMT(Context& ctx);
void SMSTMT(Context& ctx);      // small statements: parameters
void PRSMSTMTS(Context& ctx);   // and the printing run
void LTRSTMT(Context& ctx);     // letter-size statements: parameters
void LTRSIZSTMT(Context& ctx);  // and the printing run

}  // namespace tolva
