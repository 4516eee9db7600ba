// The period journals, read from the activity journal and the posting
// history: the sales journal (every charge and credit a form or an import
// entered in the period, with the changes made to it by hand since) and
// the cash receipts (every payment entered in the period, every payment a
// posting run posted in it with what it paid, every posting taken back in
// it).
//
// What a period shows is fixed once the period is over: posting runs and
// undos after it change nothing of it. A charge paid off or reduced by a
// later run is the posting's business, not a change to the charge, so it
// is not marked; only what a person did to it (an edit, a deletion, a move
// to another customer, through a form, an import or a repair) is.
//
// Where the journal cannot be read whole (a change another tool damaged, a
// file the journal does not know, a posted payment whose steps are not in
// the posting history), the count of what was left out is kept, so that
// the printout says its totals are not sure instead of showing them as if
// they were right.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "data/records.h"

namespace tolva {

struct Context;

// What a person did to an entered record after entering it.
struct LaterChanges {
  int count = 0;             // edits, deletions and moves since it was entered
  const char* last = "";     // "EDITED", "DELETED" or "MOVED": the last of them
  int32_t last_date = 0;     // the day of the last of them
};

// One charge or credit entered in the period, as it was entered.
struct EnteredCharge {
  int64_t entry = 0;       // the journal's entry
  int32_t date = 0;        // the day and time it was entered
  int32_t time = 0;
  std::string source;      // the form, or the import's file
  int32_t recno = 0;       // its record number in RECVABLE.DAT
  RecRecord item;          // as entered
  int64_t amount = 0;      // cents, as entered
  LaterChanges later;
  int64_t now = 0;         // cents after the last later change (deleted: as it was)
};

// What a cash receipt line is.
enum class ReceiptKind { kEntered, kPosted, kUndone };
const char* ReceiptKindName(ReceiptKind kind);  // "ENTERED", "POSTED", "UNDONE"

struct CashReceipt {
  ReceiptKind kind = ReceiptKind::kEntered;
  int64_t entry = 0;
  int32_t date = 0;        // the day and time it was entered, posted or taken back
  int32_t time = 0;
  std::string source;
  int32_t run = 0;         // POSTINGS.DAT's run: posted or taken back
  int32_t recno = 0;       // its record number in PAYMNTS.DAT
  PayRecord pay;           // as entered, posted or put back
  int64_t amount = 0;      // cents
  std::vector<HistoryStepRecord> steps;  // posted: what it paid, in the order paid
  LaterChanges later;      // entered: what a person did to it since
};

// How sure the journal's account of the period is.
struct PeriodReading {
  bool journal = true;       // false: the folder has no journal
  int64_t unreadable = 0;    // changes the journal could not give
  int64_t missing_steps = 0; // posted payments whose steps the history lacks
  std::string error;         // the journal's own read failure, if any
  bool whole() const { return journal && unreadable == 0 && missing_steps == 0; }
};

struct SalesJournal {
  int32_t from = 0, to = 0;
  std::deque<EnteredCharge> charges;  // by day, in the order entered (a deque: never moved as it grows)
  PeriodReading reading;
};

struct CashReceipts {
  int32_t from = 0, to = 0;
  std::deque<CashReceipt> receipts;  // by day, in the order made
  PeriodReading reading;
};

// The period `from` .. `to` (day numbers of when things were done, both
// given).
SalesJournal ReadSalesJournal(Context& ctx, int32_t from, int32_t to);
CashReceipts ReadCashReceipts(Context& ctx, int32_t from, int32_t to);

// What the reading cannot vouch for, a line each; none when it is whole.
std::vector<std::string> PeriodNotes(const PeriodReading& reading);

}  // namespace tolva
