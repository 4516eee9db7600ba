#include "reports/items_as_of.h"

#include <set>
#include <vector>

#include "context/context.h"
#include "data/posting_history.h"
#include "data/write_unit.h"

namespace tolva {
namespace {

// Undoes one step of a run on RECVABLE.DAT.
void Rewind(Context& ctx, const HistoryStepRecord& step) {
  RecordFile& rec = ctx.files.REC();
  if (step.ACTION == "CREDIT") {
    // Removed only while it is still the credit the run added.
    rec.Get(step.CRRECNO);
    if (ctx.files.ErrorCode() == 0 && ctx.REC == step.CREDIT) rec.Delete();
    return;
  }
  if (step.ACTION == "REDUCED") {
    rec.Get(step.ITEMRECNO);
    // Its number may since have gone to another customer's item: that one
    // is left as it is.
    if (ctx.files.ErrorCode() == 0 && ctx.REC.CUSNO == step.ITEM.CUSNO) {
      ctx.REC = step.ITEM;
      rec.Put();
      return;
    }
    // Gone since (deleted by hand): it was open all the same on the day.
  }
  ctx.REC = step.ITEM;
  rec.AddAt(step.ITEMRECNO);
  // The number was given to a record added since: the item is back all the
  // same, under a new number, which no printout shows.
  if (ctx.files.ErrorCode() == kErrDuplicateKey) rec.Add();
}

void DropLater(Context& ctx, int32_t as_of) {
  RecordFile& rec = ctx.files.REC();
  ctx.REC = RecRecord{};
  ctx.REC.DATE = as_of + 1;
  rec.SetOrderPosition(KeyId::REC_TRANDATNDX);
  for (rec.Next(); ctx.files.ErrorCode() == 0; rec.Next()) rec.Delete();
}

}  // namespace

void WithItemsAsOf(Context& ctx, int32_t as_of, LaterItems later,
                   const std::function<void()>& print) {
  PostingHistory& history = ctx.files.History();
  std::vector<int32_t> runs;  // the runs to rewind, newest first
  for (const HistoryRunRecord& run : history.Runs())
    if (run.UNDONE != "Y" && run.DATE > as_of) runs.insert(runs.begin(), run.RUN);
  const RecRecord buffer = ctx.REC;
  {
    WriteUnit unit(ctx.files);
    for (int32_t run : runs) {
      const std::vector<HistoryStepRecord> steps = history.Applied(run);
      for (auto step = steps.rbegin(); step != steps.rend(); ++step) Rewind(ctx, *step);
    }
    if (later == LaterItems::kDrop) DropLater(ctx, as_of);
    ctx.REC = buffer;
    print();
    ctx.files.REC().ReadEveryField();
  }
  ctx.REC = buffer;
}

}  // namespace tolva
