// Record builders for tests and benchmarks: a record of each of the five
// files from the few fields a test cares about, the rest at their usual
// test values; adding records through the program's own record files; and
// reading a file back in key order.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "context/context.h"
#include "data/records.h"

namespace tolva::testing {

// A charge, or with a negative amount a credit, for RECVABLE.DAT.
RecRecord Item(std::string_view cusno, int32_t date, double amount, std::string_view ref = "INV",
               std::string_view desc = "SALE", std::string_view acct = "ACCOUNT");

// A payment entry for PAYMNTS.DAT.
PayRecord Payment(std::string_view cusno, int32_t date, double amount,
                  std::string_view desc = "CHECK", std::string_view acct = "PAYER");

// The credit record that posting builds from `p` for an unapplied rest.
RecRecord CreditFrom(const PayRecord& p, double rest);

// A customer account for CUSTMERS.DAT, by field name:
// `Customer{.cusno = "100", .name = "ACME", .labels = "Y"}.record()`.
struct Customer {
  std::string_view cusno;
  std::string_view name;
  std::string_view addr1 = "";
  std::string_view addr2 = "";
  int64_t phone = 0;
  std::string_view contacts = "";
  std::string_view labels = "";
  std::string_view interest = "";
  CusRecord record() const;
};

// A standard description for DESCRPTS.DAT.
DesRecord Description(std::string_view text);

// A company format for CONAME.DAT with every line filled.
ConRecord SampleFormat(std::string_view cono, std::string_view title);

// Each adds one record through its file and its buffer in `ctx`, and
// returns the record number given (0 when the file refused it; the error
// code is left for the caller).
int32_t Add(Context& ctx, const RecRecord& r);
int32_t Add(Context& ctx, const PayRecord& p);
int32_t Add(Context& ctx, const CusRecord& c);
int32_t Add(Context& ctx, const DesRecord& d);
int32_t Add(Context& ctx, const ConRecord& c);

// Adds each record; returns the record numbers given.
std::vector<int32_t> AddItems(Context& ctx, const std::vector<RecRecord>& items);
void AddPayments(Context& ctx, const std::vector<PayRecord>& pays);

// Every open item in REC:TRANACTNDX order, every payment in PAY:PYACCTNDX order.
std::vector<RecRecord> ReadItems(Context& ctx);
std::vector<PayRecord> ReadPayments(Context& ctx);

}  // namespace tolva::testing
