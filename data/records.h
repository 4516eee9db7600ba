// The record buffers of the five files: one struct per file, named by the
// file's fields. The program context holds one of each (REC, DES, CUS, PAY,
// CON), shared by all procedures. A cleared buffer has blank strings and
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

}  // namespace tolva
