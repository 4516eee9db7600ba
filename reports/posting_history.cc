/*
 * Picks from the posting history the steps a listing shows, by customer and payment date, and
 * passes them on one at a time in the order Applied gives them.
 */
#include "reports/posting_history.h"

#include <set>
#include <vector>

#include "context/context.h"
#include "data/posting_history.h"

namespace tolva {

void PostedSteps(Context& ctx, const HistoryRequest& request,
                 const std::function<void(const HistoryStepRecord&)>& step) {
  PostingHistory& history = ctx.files.History();
  // Taken-back runs are gathered first, because the loop below knows a step's run only by number.
  std::set<int32_t> undone;
  for (const HistoryRunRecord& run : history.Runs())
    if (run.UNDONE == "Y") undone.insert(run.RUN);
  const bool every_customer = request.cusno == Str<5>();
  for (const HistoryStepRecord& a : history.Applied(0)) {
    if (undone.count(a.RUN)) continue;
    if (!every_customer && a.PAY.CUSNO != request.cusno) continue;
    if (request.from != 0 && a.PAY.DATE < request.from) continue;
    if (request.to != 0 && a.PAY.DATE > request.to) continue;
    step(a);
  }
}

}  // namespace tolva
