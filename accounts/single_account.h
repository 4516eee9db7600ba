// The single-account inquiry: SNGLACCT asks for an account number (an
// unknown one opens the customer table as a pick list) and calls SGLACTABL,
// the list of that customer's open items in RECVABLE.DAT, oldest first,
// through which the operator adds, changes and deletes them with the charge
// form UPDCHGES. Leaving the list goes back through SNGLACCT to the menu.
//
// SGLACTABL expects ACCOUNT_NUMBER and, for its heading, CUS:NAME to be set
// by its caller. It keeps the customer's entries in memory (record number,
// date, customer number), sorted by date with equal dates in record-number
// order, and reads each transaction by record number when a row is drawn or
// acted on. The list is collected once on entry (and again after a read of
// a listed transaction fails); changes made through the form are applied to
// it entry by entry. An empty list offers the add form at once; still empty,
// the inquiry ends. The keys are the table pager's (maintenance/
// table_pager.h), over this list.
#pragma once

#include <cstdint>
#include <vector>

#include "base/fixed_string.h"

namespace tolva {

// One entry of the in-memory list.
struct SglactablEntry {
  int32_t record = 0;  // record number in RECVABLE.DAT
  int32_t date = 0;    // copy of REC:DATE
  Str<5> cusno;        // copy of REC:CUSNO
};

// The static locals of SGLACTABL.
struct SglactablLocals {
  int32_t TOP_INDEX = 0;       // entry (from 1) shown on the first line
  uint8_t BAR_INDEX = 0;       // line of the bar, 1 to the page's lines
  uint8_t AREA_TOP = 0;        // screen row and column of the list area
  uint8_t AREA_LEFT = 0;
  int32_t ENTRY_REQUEST = 0;   // REQUEST_MODE on entry, restored every cycle
  uint8_t LIST_LOADED = 0;     // 1 while the list may be used
  int32_t SAVED_POINTER = -1;  // record to put the bar on at the next redraw
  std::vector<SglactablEntry> LIST;
};

}  // namespace tolva
