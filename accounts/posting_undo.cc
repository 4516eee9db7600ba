#include "accounts/posting_undo.h"

#include <map>
#include <optional>
#include <string>

#include "base/day_number.h"
#include "base/money.h"
#include "context/context.h"
#include "data/amount_range.h"
#include "data/posting_history.h"
#include "data/write_unit.h"

namespace tolva {
namespace {

// One record number of RECVABLE.DAT through a run: what was there before
// the run's first step on it and what its last step left (nothing: no
// record).
struct Touched {
  std::optional<RecRecord> before;
  std::optional<RecRecord> left;
  bool credit_left = false;  // what is left is a credit of the run
};

// Replays the run's steps on the record numbers they name.
std::map<int32_t, Touched> TouchedItems(const std::vector<HistoryStepRecord>& steps) {
  std::map<int32_t, Touched> items;
  for (const HistoryStepRecord& a : steps) {
    const bool credit = a.ACTION == "CREDIT";
    const int32_t recno = credit ? a.CRRECNO : a.ITEMRECNO;
    auto [at, first] = items.try_emplace(recno);
    Touched& t = at->second;
    if (first && !credit) t.before = a.ITEM;  // a credit's number was free
    t.credit_left = credit;
    if (credit) {
      t.left = a.CREDIT;
    } else if (a.ACTION == "REDUCED") {
      RecRecord reduced = a.ITEM;
      reduced.AMOUNT = Cents(a.LEFT).amount();
      t.left = reduced;
    } else {
      t.left.reset();
    }
  }
  return items;
}

// What is wrong with the meaning of a step's values, as texts naming the
// step's fields.
void MeaningFaults(const HistoryStepRecord& a, std::vector<std::string>& out) {
  const std::string step = "step " + std::to_string(a.SEQ) + ": ";
  auto recno = [&](const char* name, int32_t n) {
    if (n <= 0) out.push_back(step + name + " " + std::to_string(n) + " is no record number");
  };
  auto date = [&](const char* name, int32_t day) {
    if (day != 0 && (day < kFirstDay || day > kLastDay))
      out.push_back(step + name + " " + std::to_string(day) + " is not a date");
  };
  auto amount = [&](const char* name, double value) {
    if (!AmountInFieldRange(value))
      out.push_back(step + AmountBeyondRangeText(name, value));
    else if (Cents::Round(value).count() == 0)
      out.push_back(step + name + " is zero");
  };
  recno("PAYRECNO", a.PAYRECNO);
  date("PAYDATE", a.PAY.DATE);
  amount("PMTAMT", a.PAY.PMTAMT);
  if (a.ACTION == "CREDIT") {
    recno("CRRECNO", a.CRRECNO);
    date("CRDATE", a.CREDIT.DATE);
    amount("CRAMOUNT", a.CREDIT.AMOUNT);
  } else if (a.ACTION == "DELETED" || a.ACTION == "REDUCED") {
    recno("ITEMRECNO", a.ITEMRECNO);
    date("ITEMDATE", a.ITEM.DATE);
    amount("ITEMAMOUNT", a.ITEM.AMOUNT);
    if (a.ACTION == "REDUCED" && (a.LEFT == 0 || a.LEFT > kMaxAmountCents || a.LEFT < -kMaxAmountCents))
      out.push_back(step + "LEFT " + std::to_string(a.LEFT) + " is no amount an item holds");
  } else {
    out.push_back(step + "ACTION \"" + std::string(a.ACTION.view()) +
                  "\" is none of DELETED, REDUCED and CREDIT");
  }
}

// Every fault of the run's steps in the history: the stored values, then
// their meaning, then the counts the run's record keeps.
std::vector<std::string> HistoryFaults(PostingHistory& history, const HistoryRunRecord& run,
                                       const std::vector<HistoryStepRecord>& steps) {
  std::vector<std::string> out = history.StepFaults(run.RUN);
  if (!out.empty()) return out;  // the values read are not what was stored
  int32_t items = 0, credits = 0;
  for (const HistoryStepRecord& a : steps) {
    MeaningFaults(a, out);
    ++(a.ACTION == "CREDIT" ? credits : items);
  }
  if (items != run.ITEMS || credits != run.CREDITS)
    out.push_back("the run's record counts " + std::to_string(run.ITEMS) + " items and " +
                  std::to_string(run.CREDITS) + " credits, its steps " + std::to_string(items) +
                  " and " + std::to_string(credits));
  return out;
}

// The number of a record of `file` equal to `wanted` (the file's buffer
// type), found through the key that begins with its customer number; 0
// when there is none. The buffer is left holding what was read last.
template <typename Record>
int32_t EqualOnFile(Context& ctx, RecordFile& file, KeyId key, Record& buffer,
                    const Record& wanted) {
  buffer = wanted;
  file.SetOrderPosition(key);
  for (file.Next(); ctx.files.ErrorCode() == 0; file.Next()) {
    if (buffer == wanted) return file.Pointer();
    if (!(buffer.CUSNO == wanted.CUSNO) || buffer.DATE != wanted.DATE) break;
  }
  return 0;
}

// The record `recno` of `file` into its buffer; false when there is none.
bool Read(Context& ctx, RecordFile& file, int32_t recno) {
  file.Get(recno);
  return ctx.files.ErrorCode() == 0;
}

}  // namespace

int32_t LastRunNotUndone(Context& ctx) {
  const std::vector<HistoryRunRecord> runs = ctx.files.History().Runs();
  for (auto r = runs.rbegin(); r != runs.rend(); ++r)
    if (r->UNDONE != "Y") return r->RUN;
  return 0;
}

UndoPlan PlanUndo(Context& ctx, int32_t run) {
  UndoPlan plan;
  PostingHistory& history = ctx.files.History();
  history.GetRun(run, &plan.run);
  const std::vector<HistoryStepRecord> steps = history.Applied(run);
  plan.damaged = HistoryFaults(history, plan.run, steps);
  if (!plan.damaged.empty()) return plan;

  RecordFile& rec = ctx.files.REC();
  for (const auto& [recno, t] : TouchedItems(steps)) {
    if (!t.before && !t.left) continue;  // a credit the same run used up
    const bool there = Read(ctx, rec, recno);
    if (t.left && (!there || !(ctx.REC == *t.left))) {
      plan.conflicts.push_back({.recno = recno,
                                .deleted = !there,
                                .left = *t.left,
                                .now = there ? ctx.REC : RecRecord{}});
      continue;
    }
    UndoAction a;
    a.file = FileId::REC;
    a.recno = recno;
    if (t.left && t.credit_left) {
      // The credit, at a number of its own or at the number of the item
      // the run paid off just before (the last number of the file): it
      // goes, and that item comes back at its number.
      a.kind = UndoAction::Kind::kRemove;
      a.left = *t.left;
      if (t.before) {
        plan.actions.push_back(a);
        a.kind = UndoAction::Kind::kPutBack;
        a.item = *t.before;
        a.new_recno = recno;
      }
    } else if (t.left) {
      if (!t.before) continue;  // only a credit is left where nothing was
      a.kind = UndoAction::Kind::kSetBack;
      a.item = *t.before;
      a.left = *t.left;
    } else {
      a.kind = UndoAction::Kind::kPutBack;
      a.item = *t.before;
      a.new_recno = there ? 0 : recno;
    }
    plan.actions.push_back(a);
  }

  // Every payment with a step was posted, and so deleted.
  std::map<int32_t, PayRecord> payments;
  for (const HistoryStepRecord& a : steps) payments.try_emplace(a.PAYRECNO, a.PAY);
  RecordFile& pay = ctx.files.PAY();
  for (const auto& [recno, p] : payments) {
    const bool taken = Read(ctx, pay, recno);
    UndoAction a;
    a.file = FileId::PAY;
    a.recno = recno;
    a.new_recno = taken ? 0 : recno;
    a.pay = p;
    plan.actions.push_back(a);
  }
  for (UndoAction& a : plan.actions) {
    if (a.kind != UndoAction::Kind::kPutBack) continue;
    a.equal_at = a.file == FileId::REC
                     ? EqualOnFile(ctx, rec, KeyId::REC_TRANACTNDX, ctx.REC, a.item)
                     : EqualOnFile(ctx, pay, KeyId::PAY_PYACCTNDX, ctx.PAY, a.pay);
  }
  return plan;
}

bool UndoPlan::Blocked() const {
  if (!conflicts.empty() || !damaged.empty()) return true;
  for (const UndoAction& a : actions)
    if (a.equal_at != 0) return true;
  return false;
}

bool CarryOutUndo(Context& ctx, UndoPlan& plan) {
  WriteUnit unit(ctx.files);
  RecordFile& rec = ctx.files.REC();
  RecordFile& pay = ctx.files.PAY();
  auto put_back = [&](UndoAction& a, bool at_own_number) {
    RecordFile& file = a.file == FileId::REC ? rec : pay;
    if (a.file == FileId::REC)
      ctx.REC = a.item;
    else
      ctx.PAY = a.pay;
    if (at_own_number) {
      file.AddAt(a.recno);
    } else {
      file.Add();
      a.new_recno = file.Pointer();
    }
  };
  // Every record that keeps its number first, so that none given a new
  // number takes the number of one still to come back.
  for (UndoAction& a : plan.actions) {
    switch (a.kind) {
      case UndoAction::Kind::kPutBack:
        if (a.new_recno != 0) put_back(a, true);
        break;
      case UndoAction::Kind::kSetBack:
        Read(ctx, rec, a.recno);
        ctx.REC = a.item;
        rec.Put();
        break;
      case UndoAction::Kind::kRemove:
        Read(ctx, rec, a.recno);
        rec.Delete();
        break;
    }
    if (ctx.files.ErrorCode() != 0) return false;
  }
  for (UndoAction& a : plan.actions) {
    if (a.kind != UndoAction::Kind::kPutBack || a.new_recno != 0) continue;
    put_back(a, false);
    if (ctx.files.ErrorCode() != 0) return false;
  }
  plan.run.UNDONE = "Y";
  ctx.files.History().PutRun(plan.run);
  if (ctx.files.ErrorCode() != 0) return false;
  unit.Commit();
  return true;
}

}  // namespace tolva
