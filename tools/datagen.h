// The data generator: realistic record files of a given size, written
// straight through the record layer inside one unit, the same for the same
// seed on every machine.
//
// For N open items it writes
//   - about N/50 customers, numbered with small gaps, unique names, street
//     addresses, telephones and contacts; nine in ten take mailing labels;
//   - the standard descriptions and a few company formats;
//   - N open items over four years (2021-2024) in date order, as they were
//     entered: on each day a handful of customers get one to five charges
//     each; about one item in thirty is a credit (a return or allowance);
//   - about N/10 payment entries over the last six weeks, for customers
//     picked at random, each worth a few charges.
//
// The numbers below are shared with the benchmark, which drives the
// locators with customer numbers and dates that exist.
#pragma once

#include <cstdint>
#include <string>

namespace tolva::datagen {

struct Options {
  int64_t items = 10000;
  uint64_t seed = 1;
  std::string dir;  // created if missing; must not already hold records
};

struct Counts {
  int64_t customers = 0;
  int64_t items = 0;
  int64_t credits = 0;
  int64_t payments = 0;
  int descriptions = 0;
  int formats = 0;
};

// The period of the open items and of the payments, as day numbers.
int32_t FirstItemDay();
int32_t LastItemDay();
int32_t FirstPaymentDay();
// The day the benchmark's clock shows: the first Monday after the period.
int32_t Today();

int64_t CustomerCount(int64_t items);
// The customer number of customer `index` (0 .. count-1), five digits.
std::string CustomerNumber(int64_t index, int64_t count);

// Writes the files; returns false with `*error` set when the directory
// cannot be used (it already holds records, or cannot be made). A failure
// inside the record layer ends the program with its report.
bool Generate(const Options& options, Counts* counts, std::string* error);

}  // namespace tolva::datagen
