// The receivables by age: each customer's open items summed in whole cents
// into age columns at an as-of date. The aging printout (PrintAging) and the
// aging command's CSV both take their figures from here.
//
// An item's age is the number of days from its date to the as-of date.
// With the limits L1 < L2 < L3 (30, 60, 90 by default) the columns are
//   current: 0..L1 days, L1+1..L2, L2+1..L3, over L3,
// then the total. An undated item (date 0) counts as older than any limit.
// Items dated after the as-of date are left out and only counted. A credit
// is a negative amount in the column of its age. A customer whose counted
// items sum to zero is left out.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "base/fixed_string.h"

namespace tolva {

struct Context;

inline constexpr int kAgingLimits = 3;
inline constexpr int kAgingColumns = kAgingLimits + 2;  // the age columns and the total

struct AgingRequest {
  int32_t as_of = 0;  // day number
  std::array<int, kAgingLimits> limits = {30, 60, 90};
};

struct AgingLine {
  Str<5> cusno;
  Str<25> name;  // the account name of the customer's first item counted
  std::array<int64_t, kAgingColumns> cents = {};
};

struct AgingSummary {
  std::array<int64_t, kAgingColumns> cents = {};  // every line's columns summed
  int64_t customers = 0;                          // lines given
  int64_t later_items = 0;                        // items after the as-of date
  int64_t items_read = 0;
};

// Reads RECVABLE.DAT in customer-number order and hands each customer's
// line to `line`, in that order. `progress`, when given, is told the number
// of items read now and then, out of `total` (the file's record count).
AgingSummary AgeReceivables(Context& ctx, const AgingRequest& request,
                            const std::function<void(const AgingLine&)>& line,
                            const std::function<void(int64_t read, int64_t total)>& progress = {});

// The headings of the age columns for `request`: "CURRENT", "31-60",
// "61-90", "OVER 90", "TOTAL".
std::array<std::string, kAgingColumns> AgingHeadings(const AgingRequest& request);

// The aging printout for `request`, through the report service
// (80 columns, 66-line pages).
void PrintAging(Context& ctx, const AgingRequest& request);

}  // namespace tolva
