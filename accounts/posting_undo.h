// Taking back a posting run: every payment it posted and every open item it
// paid off or reduced put back as it was, every credit it added removed,
// and the run marked undone in the posting history, in one all-or-nothing
// unit.
//
// Only the last run not yet undone can be taken back: the runs before it
// start from the files it left, so undoing one from further back would meet
// records it never saw. Undo again to go one further back.
//
// The plan is made from the history alone: for every record number of
// RECVABLE.DAT the run touched, what it was before the run and what the run
// left there. The plan refuses when any record the run left (a reduced
// charge, a credit it added) is no longer there exactly as it was left, so
// that nothing the operator did since is overwritten; records the run did
// not leave (a charge added or edited since, a payment entered since) do
// not stand in the way.
//
// Before any of that, every step of the run in the history is checked as
// what the posting run writes: every field with a value of its kind, an
// action of the three, record numbers above 0, dates that are days or 0,
// amounts that are not zero and that their fields hold, and as many steps
// of each kind as the run's record counts. A record to put back that is
// already on file as it would be put back (in any record number) stops
// the undo too, as it would be there twice.
//
// Record numbers: a record goes back to the number it had when that number
// is free. A record added since may have taken a number the run freed (a
// payment entered after the run, say); the record then goes back at a new
// number, and the action says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/record_file.h"
#include "data/records.h"

namespace tolva {

struct Context;

struct UndoAction {
  enum class Kind {
    kPutBack,  // a deleted record added again as `item` / `pay`
    kSetBack,  // a reduced item rewritten from `left` to `item`
    kRemove,   // a credit the run added (`left`) deleted
  };
  Kind kind = Kind::kPutBack;
  FileId file = FileId::REC;  // REC or PAY
  int32_t recno = 0;          // the record's number in the run
  // kPutBack: the number it goes back at; 0 in the plan when `recno` is
  // taken (a new number, given when the action is carried out).
  int32_t new_recno = 0;
  RecRecord item;  // REC: the record as it was before the run
  RecRecord left;  // REC: the record as the run left it (kSetBack, kRemove)
  PayRecord pay;   // PAY: the payment as it was entered
  // kPutBack: the number of a record on file equal to the one to put back
  // (the files restored from a copy made before the run, the history
  // not), else 0. Any: the run cannot be undone.
  int32_t equal_at = 0;
};

// A record the run left that is not as it left it.
struct UndoConflict {
  int32_t recno = 0;  // in RECVABLE.DAT
  bool deleted = false;
  RecRecord left;  // as the run left it
  RecRecord now;   // as it is (when not deleted)
};

struct UndoPlan {
  HistoryRunRecord run;
  // RECVABLE.DAT's actions in record-number order, then PAYMNTS.DAT's.
  std::vector<UndoAction> actions;
  std::vector<UndoConflict> conflicts;  // any: the run cannot be undone
  // The run's history as far as it cannot be used, each text naming the
  // step ("step 2: PMTAMT has no value"); any: no actions are planned and
  // the run cannot be undone.
  std::vector<std::string> damaged;
  bool Blocked() const;  // a conflict, damage or a record already on file
};

// The number of the last run not undone; 0 when there is none (no runs,
// every run undone, or no history in the folder).
int32_t LastRunNotUndone(Context& ctx);

// What taking back run `run` would do, read from the history and the files;
// writes nothing. `run` must be a run on file.
UndoPlan PlanUndo(Context& ctx, int32_t run);

// Carries out a plan without conflicts in one unit: the records put back
// and set back, the credits removed, the run marked undone. Fills in the
// new numbers of records put back at one. False when a file refused a
// write (the files changed between the plan and now): nothing is written.
bool CarryOutUndo(Context& ctx, UndoPlan& plan);

}  // namespace tolva
