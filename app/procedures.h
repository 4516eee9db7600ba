// Every named procedure of the system. A procedure takes the context, runs
// until it is done and returns to its caller; it exchanges data only
// through the record buffers and the working storage.
#pragma once

namespace tolva {

struct Context;

// Start-up, title and menus.
int TOLVA(Context& ctx);  // returns the exit status
void MAIN_MENU(Context& ctx);
void TITLE(Context& ctx);
void PMTMENU(Context& ctx);
void RPTMENU(Context& ctx);
void STMTMENU(Context& ctx);
void LISTMENU(Context& ctx);
void CONAMS(Context& ctx);

// Tables and forms.
void CHGES(Context& ctx);
void UPDCHGES(Context& ctx);
void MMACTS(Context& ctx);
void UPDACCTS(Context& ctx);
void DESCRFIL(Context& ctx);
void UPDDESCR(Context& ctx);
void PAYMTS(Context& ctx);
void UPDPMTS(Context& ctx);
void CONAMTABL(Context& ctx);
void UPDCONAM(Context& ctx);

// Accounts.
void CHGACCT(Context& ctx);
void SNGLACCT(Context& ctx);
void SGLACTABL(Context& ctx);
void APLYPMT(Context& ctx);
void SMSTMT(Context& ctx);
void PRSMSTMTS(Context& ctx);
void LTRSTMT(Context& ctx);
void LTRSIZSTMT(Context& ctx);

// Reports and listings.
void DALYRPT(Context& ctx);
void DALYRPTPR(Context& ctx);
void DETPRDPRNT(Context& ctx);
void SUMPRDPRNT(Context& ctx);
void PMTLIST(Context& ctx);
void LSTACCTS(Context& ctx);
void PRLABELS(Context& ctx);
void PRTLABELS(Context& ctx);
void CONAMLIST(Context& ctx);

}  // namespace tolva
