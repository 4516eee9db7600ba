// The record fields and working variables that screens and printouts show,
// as the variable references (screen/var.h) their definitions bind fields to.
#pragma once

#include "context/context.h"
#include "screen/var.h"

namespace tolva::record_vars {

// Each function takes the context and picks the member out of it, so a definition can be written
// once and used with whichever context is running. The context must outlive the references made
// from it.
inline Var RecDate(Context& c) { return c.REC.DATE; }
inline Var RecAcct(Context& c) { return c.REC.ACCT; }
inline Var RecCusno(Context& c) { return c.REC.CUSNO; }
inline Var RecRef(Context& c) { return c.REC.REF; }
inline Var RecDesc(Context& c) { return c.REC.DESC; }
inline Var RecAmount(Context& c) { return c.REC.AMOUNT; }

// CUS is the buffer the customer file was given when the context was built, so a field bound here
// follows the record now in the buffer.
inline Var CusName(Context& c) { return c.CUS.NAME; }
inline Var CusCusno(Context& c) { return c.CUS.CUSNO; }
inline Var CusAddr1(Context& c) { return c.CUS.ADDR1; }
inline Var CusAddr2(Context& c) { return c.CUS.ADDR2; }
inline Var CusPhone(Context& c) { return c.CUS.PHONE; }
inline Var CusContacts(Context& c) { return c.CUS.CONTACTS; }
inline Var CusLabels(Context& c) { return c.CUS.LABELS; }

inline Var PayDate(Context& c) { return c.PAY.DATE; }
inline Var PayPmtacct(Context& c) { return c.PAY.PMTACCT; }
inline Var PayCusno(Context& c) { return c.PAY.CUSNO; }
inline Var PayDesc(Context& c) { return c.PAY.DESC; }
inline Var PayPmtamt(Context& c) { return c.PAY.PMTAMT; }

// The same fields serve for showing and for entry, as these are the buffer's own members and not
// copies.
inline Var ConCono(Context& c) { return c.CON.CONO; }
inline Var ConFormdsc(Context& c) { return c.CON.FORMDSC; }
inline Var ConName(Context& c) { return c.CON.NAME; }
inline Var ConAddr1(Context& c) { return c.CON.ADDR1; }
inline Var ConAddr2(Context& c) { return c.CON.ADDR2; }
inline Var ConPhon(Context& c) { return c.CON.PHON; }
inline Var ConTopcomnt(Context& c) { return c.CON.TOPCOMNT; }
inline Var ConBotcomnt(Context& c) { return c.CON.BOTCOMNT; }

inline Var DesDscrpt(Context& c) { return c.DES.DSCRPT; }

// These come from the working storage that Context inherits, so they belong to no record and
// reading a file does not fill them.
inline Var LastDate(Context& c) { return c.LAST_DATE; }
inline Var StatementDate(Context& c) { return c.STATEMENT_DATE; }
inline Var FormatNo(Context& c) { return c.FORMAT_NUMBER; }
inline Var AccountNumber(Context& c) { return c.ACCOUNT_NUMBER; }
inline Var Reply(Context& c) { return c.REPLY; }

}  // namespace tolva::record_vars
