// What the reports floor offers the menus: the daily report, the period
// reports, the listings and the labels. A parameter screen (DALYRPT,
// PRLABELS) asks for its settings and calls its printing run.
#pragma once

namespace tolva {

struct Context;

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
