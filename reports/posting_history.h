// The posting history as a listing: for each payment posted, what it paid
// item by item and the credit it left, from POSTINGS.DAT. The history
// printout (PrintPostingHistory) and the history command's CSV take their steps from
// here. Runs that were taken back are left out: what they did is undone.
#pragma once

#include <cstdint>
#include <functional>

#include "base/fixed_string.h"
#include "data/records.h"

namespace tolva {

struct Context;

struct HistoryRequest {
  Str<5> cusno;        // blank: every customer
  int32_t from = 0;    // payment dates from (0: the first)
  int32_t to = 0;      // payment dates up to (0: the last)
};

// Hands every step of the payments that `request` selects to `step`, in
// the order of the runs and, within a run, as they were made (a payment's
// steps one after another).
void PostedSteps(Context& ctx, const HistoryRequest& request,
                 const std::function<void(const HistoryStepRecord&)>& step);

// The history printout for `request`, through the report service
// (80 columns, 66-line pages): a line per payment, then a line per step.
void PrintPostingHistory(Context& ctx, const HistoryRequest& request);

}  // namespace tolva
