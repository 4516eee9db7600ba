/*
 * Reads the receivables once in customer-number order, adding each item's rounded cents to a
 * running line that goes to the caller when the number changes or the file ends. Only neighbouring
 * items are grouped, so the key order must be set before the first read. The column choice and the
 * headings both come from the request's limits.
 */
#include "reports/aging.h"

#include <array>

#include "base/money.h"
#include "context/context.h"

namespace tolva {
namespace {

int ColumnOf(const AgingRequest& request, int32_t date) {
  if (date == 0) return kAgingLimits;
  // Taken in 64 bits so that distant dates cannot overflow. With the default limits age 30 is
  // column 0, 31 is column 1 and 91 is column 3.
  const int64_t age = static_cast<int64_t>(request.as_of) - date;
  for (int i = 0; i < kAgingLimits; ++i)
    if (age <= request.limits[i]) return i;
  return kAgingLimits;
}

constexpr const char* kAgingReads[] = {"CUSNO", "ACCT", "DATE", "AMOUNT"};
constexpr int64_t kProgressEvery = 16384;

}  // namespace

AgingSummary AgeReceivables(Context& ctx, const AgingRequest& request,
                            const std::function<void(const AgingLine&)>& line,
                            const std::function<void(int64_t, int64_t)>& progress) {
  AgingSummary summary;
  RecordFile& rec = ctx.files.REC();
  const int64_t total = progress ? rec.Records() : 0;
  rec.SetOrder(KeyId::REC_TRANACTNDX);
  // A field newly used in the loop must be added to this list; ReadEveryField lifts the
  // restriction afterwards.
  rec.ReadOnlyFields(kAgingReads);
  AgingLine current;
  bool open = false;  // `current` holds a customer with counted items
  auto finish = [&] {
    if (!open) return;
    open = false;
    // The customer's columns stay out of the summary too, so the totals match the lines given.
    if (current.cents[kAgingColumns - 1] == 0) return;
    for (int i = 0; i < kAgingColumns; ++i) summary.cents[i] += current.cents[i];
    ++summary.customers;
    line(current);
  };
  for (rec.Next(); ctx.files.ErrorCode() == 0; rec.Next()) {
    ++summary.items_read;
    if (progress && summary.items_read % kProgressEvery == 0) progress(summary.items_read, total);
    if (open && !(ctx.REC.CUSNO == current.cusno)) finish();
    if (ctx.REC.DATE > request.as_of) {
      ++summary.later_items;
      continue;
    }
    if (!open) {
      current = AgingLine{};
      current.cusno = ctx.REC.CUSNO;
      current.name = ctx.REC.ACCT;
      open = true;
    }
    const int64_t cents = Cents::Round(ctx.REC.AMOUNT).count();
    current.cents[ColumnOf(request, ctx.REC.DATE)] += cents;
    current.cents[kAgingColumns - 1] += cents;
  }
  finish();
  rec.ReadEveryField();
  if (progress) progress(summary.items_read, total);
  return summary;
}

std::array<std::string, kAgingColumns> AgingHeadings(const AgingRequest& request) {
  std::array<std::string, kAgingColumns> headings;
  headings[0] = "CURRENT";
  for (int i = 1; i < kAgingLimits; ++i) {
    headings[i] = std::to_string(request.limits[i - 1] + 1) + "-" + std::to_string(request.limits[i]);
  }
  headings[kAgingLimits] = "OVER " + std::to_string(request.limits[kAgingLimits - 1]);
  headings[kAgingColumns - 1] = "TOTAL";
  return headings;
}

}  // namespace tolva
