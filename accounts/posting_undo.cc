#include "accounts/posting_undo.h"

#include <map>
#include <optional>

#include "context/context.h"
#include "data/posting_history.h"
#include "data/write_unit.h"
#include "screen/picture.h"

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
      reduced.AMOUNT = CentsAmount(a.LEFT);
      t.left = reduced;
    } else {
      t.left.reset();
    }
  }
  return items;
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
  return plan;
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
