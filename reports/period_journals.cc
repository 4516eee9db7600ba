// One pass over the journal from the period's first day to its end: the
// period's entries give what was entered (and posted, and taken back); the
// later ones only the changes a person made to what the period entered.
// A record is followed by its number: from its add in the period, through
// posting runs (which delete or reduce it) and undos (which put it back
// under the same number), until a person deletes it or its number is
// given to another record.
#include "reports/period_journals.h"

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/money.h"
#include "context/context.h"
#include "data/file_layout.h"
#include "data/journal.h"
#include "data/journal_image.h"
#include "data/journal_read.h"
#include "data/posting_history.h"

namespace tolva {
namespace {

// The change's records, each that it has; false when one cannot be read.
template <class R>
bool Decode(const JournalLine& l, R* before, R* after) {
  const FileLayout& layout = LayoutOf(l.file);
  return (l.before.empty() || RecordFromImage(layout, l.before, before)) &&
         (l.after.empty() || RecordFromImage(layout, l.after, after));
}

bool EnteredBy(const JournalLine& l) { return l.kind == "FORM" || l.kind == "IMPORT"; }
bool PostingsWork(const JournalLine& l) { return l.kind == "POSTING" || l.kind == "UNDO"; }

// Which record numbers are followed, and to what entered record each
// leads. The period's adds take the numbers after the file's last, one
// after another, so most sit in a run kept as a plain array; a number
// before the run (an add that took one given back) is kept aside.
class Followed {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  size_t Find(int32_t recno) const {
    if (base_ != 0 && recno >= base_ && static_cast<size_t>(recno - base_) < run_.size())
      return run_[static_cast<size_t>(recno - base_)];
    const auto at = aside_.find(recno);
    return at == aside_.end() ? kNone : at->second;
  }
  void Set(int32_t recno, size_t index) {
    if (base_ == 0) base_ = recno;
    if (recno >= base_ && recno - base_ < kLongestRun) {
      const size_t at = static_cast<size_t>(recno - base_);
      if (at >= run_.size()) run_.resize(at + 1, kNone);
      run_[at] = index;
    } else {
      aside_[recno] = index;
    }
  }
  void Erase(int32_t recno) {
    if (base_ != 0 && recno >= base_ && static_cast<size_t>(recno - base_) < run_.size())
      run_[static_cast<size_t>(recno - base_)] = kNone;
    aside_.erase(recno);
  }

 private:
  static constexpr int32_t kLongestRun = 1 << 24;
  int32_t base_ = 0;
  std::vector<size_t> run_;
  std::unordered_map<int32_t, size_t> aside_;
};

// The changes of `file`, R its record: each record added in the period by
// a form or an import is followed from then on by its number, so that what
// a person does to it later is marked on it.
template <class R>
class Follower {
 public:
  Follower(FileId file, int32_t to, PeriodReading* reading) : file_(file), to_(to), reading_(reading) {}

  // One line of the journal: `entered` takes an add in the period (and
  // returns the index of what it made of it), `other` every other change
  // in the period (a posting run's, an undo's), `later` each change a
  // person made to a followed record since, with the record after it.
  template <class Entered, class Other, class Later>
  void Read(const JournalLine& l, Entered entered, Other other, Later later) {
    if (!l.has_change) return;
    if (!l.known_file) {
      ++reading_->unreadable;
      return;
    }
    if (l.file != file_ || l.action == kJournalMoved) return;  // a move is read from its CHANGED
    R before, after;
    if (!Decode(l, &before, &after)) {
      ++reading_->unreadable;
      return;
    }
    const bool in_period = l.date <= to_;
    const size_t at = followed_.Find(l.recno);
    if (l.action == kJournalAdded) {
      // Its number given to another record: what it was is no longer followed.
      if (at != Followed::kNone && l.kind != "UNDO") followed_.Erase(l.recno);
      if (in_period && EnteredBy(l)) {
        followed_.Set(l.recno, entered(l, after));
        return;
      }
    } else if (at != Followed::kNone && !PostingsWork(l)) {
      const bool deleted = l.action == kJournalDeleted;
      const char* what = deleted ? "DELETED" : before.CUSNO != after.CUSNO ? "MOVED" : "EDITED";
      later(at, l, what, deleted ? before : after);
      if (deleted) followed_.Erase(l.recno);
    }
    if (in_period) other(l, before, after);
  }

 private:
  FileId file_;
  int32_t to_;
  PeriodReading* reading_;
  Followed followed_;
};

template <class Line>
void MarkLater(Line& line, const JournalLine& l, const char* what) {
  ++line.later.count;
  line.later.last = what;
  line.later.last_date = l.date;
}

// Reads the journal from `from` on, handing each line to `each`; a folder
// without a journal, or a journal that cannot be read to its end, is said
// in `reading`.
template <class Each>
void ReadFrom(Context& ctx, int32_t from, PeriodReading* reading, Each each) {
  std::string schema;
  SqlConnection* db = ctx.files.Journal().ReadConnection(&schema);
  if (db == nullptr) {
    reading->journal = false;
    return;
  }
  JournalQuery q;
  q.from = from;
  if (!ReadJournal(*db, schema, q, each, &reading->error)) ++reading->unreadable;
}

// In the order of the days, and within a day as they were made.
template <class Line>
void ByDay(std::deque<Line>& lines) {
  const auto earlier = [](const Line& a, const Line& b) { return a.date < b.date; };
  // Only a clock set back makes the journal's order another.
  if (!std::is_sorted(lines.begin(), lines.end(), earlier))
    std::stable_sort(lines.begin(), lines.end(), earlier);
}

}  // namespace

const char* ReceiptKindName(ReceiptKind kind) {
  switch (kind) {
    case ReceiptKind::kEntered:
      return "ENTERED";
    case ReceiptKind::kPosted:
      return "POSTED";
    case ReceiptKind::kUndone:
      return "UNDONE";
  }
  return "";
}

SalesJournal ReadSalesJournal(Context& ctx, int32_t from, int32_t to) {
  SalesJournal sales;
  sales.from = from;
  sales.to = to;
  Follower<RecRecord> follow(FileId::REC, to, &sales.reading);
  ReadFrom(ctx, from, &sales.reading, [&](const JournalLine& l) {
    follow.Read(
        l,
        [&](const JournalLine& line, const RecRecord& item) {
          EnteredCharge c;
          c.entry = line.entry;
          c.date = line.date;
          c.time = line.time;
          c.source = line.source;
          c.recno = line.recno;
          c.item = item;
          c.amount = c.now = Cents::Round(item.AMOUNT).count();
          sales.charges.push_back(std::move(c));
          return sales.charges.size() - 1;
        },
        [](const JournalLine&, const RecRecord&, const RecRecord&) {},
        [&](size_t i, const JournalLine& line, const char* what, const RecRecord& now) {
          MarkLater(sales.charges[i], line, what);
          sales.charges[i].now = Cents::Round(now.AMOUNT).count();
        });
  });
  ByDay(sales.charges);
  return sales;
}

CashReceipts ReadCashReceipts(Context& ctx, int32_t from, int32_t to) {
  CashReceipts cash;
  cash.from = from;
  cash.to = to;
  auto receipt = [](ReceiptKind kind, const JournalLine& l, const PayRecord& pay) {
    CashReceipt r;
    r.kind = kind;
    r.entry = l.entry;
    r.date = l.date;
    r.time = l.time;
    r.source = l.source;
    r.run = l.run;
    r.recno = l.recno;
    r.pay = pay;
    r.amount = Cents::Round(pay.PMTAMT).count();
    return r;
  };
  Follower<PayRecord> follow(FileId::PAY, to, &cash.reading);
  ReadFrom(ctx, from, &cash.reading, [&](const JournalLine& l) {
    follow.Read(
        l,
        [&](const JournalLine& line, const PayRecord& pay) {
          cash.receipts.push_back(receipt(ReceiptKind::kEntered, line, pay));
          return cash.receipts.size() - 1;
        },
        [&](const JournalLine& line, const PayRecord& before, const PayRecord& after) {
          if (line.kind == "POSTING" && line.action == kJournalDeleted)
            cash.receipts.push_back(receipt(ReceiptKind::kPosted, line, before));
          if (line.kind == "UNDO" && line.action == kJournalAdded)
            cash.receipts.push_back(receipt(ReceiptKind::kUndone, line, after));
        },
        [&](size_t i, const JournalLine& line, const char* what, const PayRecord&) {
          MarkLater(cash.receipts[i], line, what);
        });
  });
  // What each posted payment paid, from its run's steps (a run taken back
  // since keeps its steps: the period saw them made).
  std::map<int32_t, std::vector<HistoryStepRecord>> runs;
  for (CashReceipt& r : cash.receipts) {
    if (r.kind != ReceiptKind::kPosted) continue;
    auto at = runs.find(r.run);
    if (at == runs.end())
      at = runs.emplace(r.run, r.run > 0 ? ctx.files.History().Applied(r.run)
                                         : std::vector<HistoryStepRecord>{}).first;
    for (const HistoryStepRecord& step : at->second)
      if (step.PAYRECNO == r.recno) r.steps.push_back(step);
    if (r.steps.empty()) ++cash.reading.missing_steps;
  }
  ByDay(cash.receipts);
  return cash;
}

std::vector<std::string> PeriodNotes(const PeriodReading& reading) {
  std::vector<std::string> notes;
  if (!reading.journal) notes.push_back("NO JOURNAL IN THIS FOLDER: NOTHING OF THE PERIOD IS KNOWN");
  if (reading.unreadable > 0)
    notes.push_back(std::to_string(reading.unreadable) +
                    " CHANGE(S) OF THE JOURNAL COULD NOT BE READ: THE TOTALS ARE NOT SURE");
  if (reading.missing_steps > 0)
    notes.push_back(std::to_string(reading.missing_steps) +
                    " POSTED PAYMENT(S) NOT IN THE POSTING HISTORY: WHAT THEY PAID IS NOT SHOWN");
  return notes;
}

}  // namespace tolva
