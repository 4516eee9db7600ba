// What the maintenance floor offers the floors above: the tables of the
// five files and their update forms. A table lets the operator walk the
// file and opens its form to add, change or delete a record; the forms are
// also opened directly (a charge from the single-account inquiry).
#pragma once

namespace tolva {

struct Context;

void CHGES(Context& ctx);      // charges by date
void UPDCHGES(Context& ctx);
void MMACTS(Context& ctx);     // customer accounts
void UPDACCTS(Context& ctx);
void DESCRFIL(Context& ctx);   // descriptions
void UPDDESCR(Context& ctx);
void PAYMTS(Context& ctx);     // payments
void UPDPMTS(Context& ctx);
void CONAMTABL(Context& ctx);  // statement formats
void UPDCONAM(Context& ctx);

}  // namespace tolva
