// The record buffers of the six files of records and the history: one
// struct per file (the posting history's two tables one each; the journal's
// are in data/journal.h), named by the file's fields. The program
// context holds one of each of the five (REC, DES, CUS, PAY, CON), shared by
// all procedures; the history keeps its own. A cleared buffer has blank strings and
// zero numbers, which is what a value-initialised struct holds.
#pragma once

#include <cstdint>

#include "base/fixed_string.h"

namespace tolva {

// RECVABLE.DAT: one open item of a customer account.
struct RecRecord {
  int32_t DATE = 0;     // DECIMAL(9,0), day number
  Str<25> ACCT;         // account name as it was when entered
  Str<5> CUSNO;         // customer number
  Str<8> REF;           // reference typed by the operator
  Str<14> DESC;         // description
  double AMOUNT = 0;    // charge (+) or credit (-)
  bool operator==(const RecRecord&) const = default;
};

// DESCRPTS.DAT: one standard description.
struct DesRecord {
  Str<14> DSCRPT;
  bool operator==(const DesRecord&) const = default;
};

// CUSTMERS.DAT: one customer account.
struct CusRecord {
  Str<25> NAME;
  Str<5> CUSNO;
  Str<25> ADDR1;
  Str<35> ADDR2;
  int64_t PHONE = 0;    // DECIMAL(13,0)
  Str<25> CONTACTS;
  Str<1> LABELS;        // "Y" or "N"
  Str<1> INTEREST;      // set to "N" by the account form, read by nobody
  bool operator==(const CusRecord&) const = default;
};

// PAYMNTS.DAT: one payment received and not yet posted.
struct PayRecord {
  int32_t DATE = 0;
  Str<25> PMTACCT;
  Str<5> CUSNO;
  Str<14> DESC;
  double PMTAMT = 0;
  bool operator==(const PayRecord&) const = default;
};

// CONAME.DAT: one company format (letterhead).
struct ConRecord {
  Str<2> CONO;
  Str<20> FORMDSC;
  Str<40> NAME;
  Str<40> ADDR1;
  Str<40> ADDR2;
  Str<20> PHON;
  Str<70> TOPCOMNT;
  Str<70> BOTCOMNT;
  Str<1> FUT;
  bool operator==(const ConRecord&) const = default;
};

// POSTINGS.DAT, the posting history: what each posting run did, so that a
// payment's applications can be shown and the last run taken back. It is
// written by the posting run only, in the same unit as the run itself.
//
// RUNS: one record per run that posted anything.
struct HistoryRunRecord {
  int32_t RUN = 0;       // run number: 1, 2, ... in the order of the runs
  int32_t DATE = 0;      // day number the run was made
  int32_t TIME = 0;      // time of day it was made, HHMMSS
  int32_t PAYMENTS = 0;  // payments posted (deleted from PAYMNTS.DAT)
  int32_t ITEMS = 0;     // open items the payments paid off or reduced
  int32_t CREDITS = 0;   // credit records added
  int64_t POSTED = 0;    // cents of the payments posted
  int64_t CREDITED = 0;  // cents of the credits added (negative, as on file)
  Str<1> UNDONE;         // "Y" once taken back, "N" before
  bool operator==(const HistoryRunRecord&) const = default;
};

// APPLIED: one record per step of a run, in the order they were made: a
// payment paying off an item, reducing one, or leaving a credit.
struct HistoryStepRecord {
  int32_t RUN = 0;
  int32_t SEQ = 0;       // 1, 2, ... within the run
  int32_t PAYRECNO = 0;  // the payment's record number in PAYMNTS.DAT
  PayRecord PAY;         // the payment as it was entered
  Str<7> ACTION;         // "DELETED", "REDUCED" or "CREDIT"
  int32_t ITEMRECNO = 0; // the item's record number in RECVABLE.DAT; 0 for CREDIT
  RecRecord ITEM;        // the item as it was before the step (blank for CREDIT)
  int64_t APPLIED = 0;   // cents of the payment that went to the item or credit
  int64_t LEFT = 0;      // cents the item was reduced to (REDUCED), else 0
  int32_t CRRECNO = 0;   // the credit's record number in RECVABLE.DAT (CREDIT)
  RecRecord CREDIT;      // the credit as added (CREDIT), else blank
  bool operator==(const HistoryStepRecord&) const = default;
};

}  // namespace tolva
