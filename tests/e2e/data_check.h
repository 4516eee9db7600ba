// The data files as the end-to-end tests see them, through the record layer
// in the test process: filled before the program starts, read back record
// by record after it has ended, and checked for keys that disagree with the
// records (the keys' own check is in key_order_check.h). A store opened
// here must be gone before the program starts on the same files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/record_test_support.h"
#include "data/records.h"

namespace tolva::e2e {

using testing_records::Store;

// Opens (creating what is missing) the five files of `dir`, runs `fill` in
// one unit and closes them again.
void Seed(const std::string& dir, const std::function<void(Store&)>& fill);
// Small adders for `fill`; each must succeed.
void AddCustomer(Store& s, std::string_view cusno, std::string_view name);
void AddDescription(Store& s, std::string_view text);
void AddCharge(Store& s, const RecRecord& r);
void AddPayment(Store& s, const PayRecord& p);

// Every record of every file with its record number, in record-number order.
struct Records {
  std::vector<std::pair<int32_t, RecRecord>> rec;
  std::vector<std::pair<int32_t, DesRecord>> des;
  std::vector<std::pair<int32_t, CusRecord>> cus;
  std::vector<std::pair<int32_t, PayRecord>> pay;
  std::vector<std::pair<int32_t, ConRecord>> con;
  bool operator==(const Records&) const = default;
};

// Opens the five files of `s` as they are, creating nothing; false, with a
// test failure naming the file, if one does not open.
bool OpenExisting(Store& s);
// A test failure for the record layer's fatal stop (which the test
// store's hook throws).
void FailFatal(const testing_records::Fatal& f);

// Reads `dir` without creating anything; a file that is missing or fails
// to open or read is a test failure (the records read so far are kept).
Records ReadRecords(const std::string& dir);

// `before` with `added` appended to RECVABLE.DAT, each with the record
// number that `got` holds at its place (the numbers are the file's to give):
// what `got` must equal when exactly these charges were added.
Records WithAddedCharges(const Records& before, const Records& got,
                         const std::vector<RecRecord>& added);

// Equal, or the first record that differs in each file, readably.
::testing::AssertionResult SameRecords(const Records& expected, const Records& actual);

// A record as one readable line (the failure messages use it).
std::string Describe(const RecRecord& r);
std::string Describe(const PayRecord& p);

// Each customer number's sum of RECVABLE.DAT amounts, in cents.
std::map<std::string, int64_t> Balances(const Records& records);

// Whether `after` is what a complete posting run leaves of `before`, judged
// by what must hold whatever the order of the items: PAYMNTS.DAT keeps
// exactly the payments below 1, each customer's balance has gone down by
// exactly the sum of that customer's payments of 1 or more, in cents, and
// the other three files are unchanged.
::testing::AssertionResult PostingConserves(const Records& before, const Records& after);

}  // namespace tolva::e2e
