// What the menus offer the program: the start-up procedure, which runs the
// whole session, and the menus themselves. A procedure takes the context,
// runs until it is done and returns to its caller; it exchanges data only
// through the record buffers and the working storage.
#pragma once

namespace tolva {

struct Context;

int TOLVA(Context& ctx);  // start-up, title and main menu; returns the exit status
void MAIN_MENU(Context& ctx);
void TITLE(Context& ctx);
void PMTMENU(Context& ctx);
void RPTMENU(Context& ctx);
void STMTMENU(Context& ctx);
void LISTMENU(Context& ctx);
void CONAMS(Context& ctx);

}  // namespace tolva
