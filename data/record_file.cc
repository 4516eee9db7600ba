// The record operations of one file: reads, the position and its flags,
// writes. See store_impl.h for the position model.
#include <climits>
#include <cstring>

#include "data/error_codes.h"
#include "data/journal.h"
#include "data/store_impl.h"

namespace tolva {

// Below every record number: set order and position puts the point here so
// that records whose key equals the buffer's come after it.
static constexpr int64_t kBeforeEveryRecno = INT64_MIN;

void RecordFile::Impl::Start(const char* op) {
  store->WriteHeldAdds();  // every operation sees the adds asked for before it
  store->code = 0;
  store->op = op;
  if (!store->pinned) store->PinAll();  // taken again after LetGo
}

void RecordFile::Impl::ResetCursor() {
  if (cursor) cursor->Reset();
  cursor = nullptr;
  cursor_dir = 0;
  cursor_row = false;
}

void RecordFile::Impl::DropCursor() {
  ResetCursor();
  trail_n = 0;
  trail_at = 0;
}

void RecordFile::Impl::Pin() {
  if (!open) return;
  if (!pin) {
    held = true;
    return;
  }
  if (pin->Running()) return;
  // Only a saving: a pin that does not take is let go.
  held = pin->Step() == SqlResult::kRow;
  if (!held) pin->Reset();
}

void RecordFile::Impl::Step() {
  const SqlResult rc = cursor->Step();
  if (rc == SqlResult::kRow) {
    cursor_row = true;
  } else if (rc == SqlResult::kDone) {
    cursor_row = false;
  } else {
    DropCursor();
    store->FailEngine(store->op, layout.file_name);
  }
}

// Makes the cursor step from the position in direction `dir`, holding the
// next record that way (if any). A cursor already running that way is kept.
void RecordFile::Impl::Seek(int dir) {
  if (cursor_dir == dir) return;
  ResetCursor();
  OrderStatements& o = Order(order);
  SqlStatement* s = nullptr;
  switch (pos) {
    case Pos::kUnpositioned: s = dir > 0 ? o.first.get() : o.last.get(); break;
    case Pos::kBeforeFirst: s = dir > 0 ? o.first.get() : nullptr; break;
    case Pos::kAfterLast: s = dir > 0 ? nullptr : o.last.get(); break;
    case Pos::kAt: {
      s = dir > 0 ? o.after.get() : o.before.get();
      int next = BindPoint(s);
      s->BindInt64(next, pos_recno);
      break;
    }
  }
  cursor = s;
  cursor_fields = &o.fields;
  cursor_dir = dir;
  if (s) Step();
}

unsigned char* RecordFile::Impl::TrailRecord(int i) {
  return trail_records.data() +
         static_cast<size_t>((trail_first + i) % kTrailLength) * layout.buffer_size;
}

// The cursor's record joins the trail at its end in direction `dir` (the
// other end drops off a full trail); the cursor moves on beyond it.
void RecordFile::Impl::TakeCursorRow(int dir) {
  int i;
  if (dir > 0) {
    if (trail_n == kTrailLength) {
      trail_first = (trail_first + 1) % kTrailLength;
      --trail_at;
    } else {
      ++trail_n;
    }
    i = trail_n - 1;
  } else {
    trail_first = (trail_first + kTrailLength - 1) % kTrailLength;
    ++trail_at;
    if (trail_n < kTrailLength) ++trail_n;
    i = 0;
  }
  unsigned char* record = TrailRecord(i);
  if (!some_fields.empty()) std::memcpy(record, blank_record.data(), layout.buffer_size);
  trail_recnos[(trail_first + i) % kTrailLength] = ReadRow(cursor, *cursor_fields, record);
  Step();
}

// Is there a record next to the position in direction `dir`? When there is,
// the trail holds it afterwards. Only at the trail's end is the file read.
bool RecordFile::Impl::Ahead(int dir) {
  // Without the pin another connection could write between two reads, and
  // the trail would show what is gone. (A server's engine has no pins: its
  // trail is kept until LetGo, as the pins are.)
  if (trail_n > 0 && !held) DropCursor();
  const int next = trail_at + dir;
  if (trail_n > 0 && next >= 0 && next < trail_n) return true;
  // The cursor runs from the trail's end; off the trail, start a new one.
  if (trail_n > 0 && (trail_at < 0 || trail_at >= trail_n)) DropCursor();
  Seek(dir);
  if (!cursor_row) return false;
  if (trail_n == 0) trail_at = dir > 0 ? -1 : 0;  // the position is a point next to it
  TakeCursorRow(dir);
  return true;
}

// Moves the position onto the neighbour that Ahead(dir) found. Reads nothing.
void RecordFile::Impl::Advance(int dir) {
  trail_at += dir;
  std::memcpy(pos_record.data(), TrailRecord(trail_at), layout.buffer_size);
  pos_recno = trail_recnos[(trail_first + trail_at) % kTrailLength];
  pos = Pos::kAt;
}

void RecordFile::Impl::RunPastFirst() {
  DropCursor();
  pos = Pos::kUnpositioned;
  current = 0;
  bof = true;
}

int64_t RecordFile::Impl::Count() {
  if (!open) return 0;
  store->WriteHeldAdds();
  if (count < 0) {
    const SqlResult rc = count_all->Step();
    if (rc != SqlResult::kRow) {
      count_all->Reset();
      if (rc == SqlResult::kDone)  // the count's row is gone
        store->Fail("ERROR IN RECORDS", kErrInvalidDataFile, 0, "no record count", layout.file_name);
      store->FailEngine("ERROR IN RECORDS", layout.file_name);
    }
    count = count_all->ColumnInt64(0);
    count_all->Reset();
  }
  return count;
}

// A key of another file is a mistake in the program, not in the data.
int RecordFile::Impl::KeyOf(KeyId key) {
  int k = layout.KeyIndex(key);
  if (k < 0) store->Fail(store->op, kErrFileSystem, 0, "key of another file", layout.file_name);
  return k;
}

void RecordFile::Impl::BeforeWrite() {
  DropCursor();
  // The buffer may hold fields that were never read: writing it would
  // blank them in the file.
  if (!some_fields.empty())
    store->Fail(store->op, kErrFileSystem, 0, "write while reading some fields only",
                layout.file_name);
  if (store->fault_countdown > 0 && --store->fault_countdown == 0)
    store->Fail(store->op, kErrFileSystem, EIO, "injected write fault", layout.file_name);
}

// Runs a write; the result code, with unique-key refusals already turned
// into code 40. Any other failure does not come back.
SqlResult RecordFile::Impl::StepWrite(Prepared& s) {
  SqlResult rc = s->Step();
  s->Reset();
  // Outside a unit the write was a commit of its own.
  if (rc == SqlResult::kDone && !store->conn->InTransaction()) rc = store->conn->AfterLoneWrite();
  if (rc == SqlResult::kOk) return SqlResult::kDone;
  if (rc == SqlResult::kDone) return rc;
  if (rc == SqlResult::kDuplicate) {
    store->code = kErrDuplicateKey;
    return rc;
  }
  store->FailEngine(store->op, layout.file_name);
}

// A write to one of the files together with what the journal keeps of it.
// Outside a unit the two become a transaction of their own, so that a
// write that returns is in the journal too and one cut short is in neither.
// A write to the posting history gives the journal the run's number.
class RecordFile::Impl::JournaledWrite {
 public:
  explicit JournaledWrite(RecordFile::Impl& f)
      : f_(f), journal_(*f.store->journal), on_(journal_.Journals(f.layout.id)) {
    if (!on_ || f.store->in_unit) return;
    if (f.store->conn->Begin(false) != SqlResult::kOk)
      f.store->FailEngine(f.store->op, f.layout.file_name);
    own_ = true;
  }
  ~JournaledWrite() {
    // Only when cut short by a failure that did not already undo it.
    if (own_ && f_.store->conn->InTransaction()) {
      f_.store->Quiesce();
      f_.store->conn->Rollback();
      f_.store->PinAll();
      journal_.EndUnit();
    }
  }
  JournaledWrite(const JournaledWrite&) = delete;
  JournaledWrite& operator=(const JournaledWrite&) = delete;

  // The record `recno` as it is on file, before the write; nullptr when
  // nothing is journaled.
  const unsigned char* Before(int32_t recno) {
    if (!on_) return nullptr;
    before_.resize(f_.layout.buffer_size);
    SqlStatement* s = f_.by_recno.get();
    s->BindInt64(1, recno);
    const SqlResult rc = s->Step();
    if (rc == SqlResult::kRow) f_.ReadRow(s, f_.every_field, before_.data());
    s->Reset();
    if (rc == SqlResult::kRow) return before_.data();
    if (rc != SqlResult::kDone) f_.store->FailEngine(f_.store->op, f_.layout.file_name);
    return nullptr;
  }
  void Record(const char* action, int32_t recno, const void* before, const void* after) {
    if (f_.layout.id == FileId::kHistory && after != nullptr)
      journal_.NoteRun(static_cast<const HistoryRunRecord*>(after)->RUN);
    if (on_) journal_.Changed(f_.layout.id, recno, action, before, after);
  }
  void Finish() {
    if (!own_) return;
    own_ = false;
    const SqlResult rc = f_.store->conn->Commit();
    journal_.EndUnit();
    if (rc != SqlResult::kOk) f_.store->FailEngine(f_.store->op, f_.layout.file_name);
  }

 private:
  RecordFile::Impl& f_;
  ChangeJournal& journal_;
  const bool on_;
  bool own_ = false;
  std::vector<unsigned char> before_;
};

void RecordFile::Impl::TakeBufferAsCurrent(int64_t recno) {
  std::memcpy(pos_record.data(), buffer, layout.buffer_size);
  pos_recno = recno;
  pos = Pos::kAt;
  current = static_cast<int32_t>(recno);
}

// Read next (dir +1) or read previous (-1). With nothing that way: code 33,
// the flag of that end, and the position past that end.
void RecordFile::Impl::Read(int dir) {
  Start(dir > 0 ? "ERROR IN NEXT" : "ERROR IN PREVIOUS");
  eof = bof = false;
  bool& end_flag = dir > 0 ? eof : bof;
  if (!open || !Ahead(dir)) {
    store->code = kErrNotAvailable;
    end_flag = true;
    if (open) {
      // Just past that end: the cursor, at its end, still fits, and the
      // trail's end record is the neighbour the other way.
      pos = dir > 0 ? Pos::kAfterLast : Pos::kBeforeFirst;
      if (trail_n > 0) trail_at = dir > 0 ? trail_n : -1;
      current = 0;
    }
    return;
  }
  Advance(dir);
  std::memcpy(buffer, pos_record.data(), layout.buffer_size);
  current = static_cast<int32_t>(pos_recno);
  end_flag = !Ahead(dir);
}

// --- The operations -------------------------------------------------------

RecordFile::RecordFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
RecordFile::~RecordFile() = default;
FileId RecordFile::id() const { return impl_->layout.id; }
const char* RecordFile::name() const { return impl_->layout.file_name; }

void RecordFile::Open() { impl_->store->OpenFile(*impl_, "ERROR IN OPEN"); }
void RecordFile::Create() { impl_->store->CreateFile(*impl_); }

void RecordFile::Clear() {
  impl_->Start("ERROR IN CLEAR");
  ClearRecord(impl_->layout, impl_->buffer);
}

void RecordFile::Get(int32_t recno) {
  Impl& f = *impl_;
  f.Start("ERROR IN GET");
  if (!f.open || recno <= 0) {
    f.store->code = kErrNotFound;
    return;
  }
  SqlStatement* s = f.by_recno.get();
  s->BindInt64(1, recno);
  const SqlResult rc = s->Step();
  if (rc == SqlResult::kRow) {
    f.DropCursor();
    f.ReadRow(s, f.every_field, f.buffer);
    f.TakeBufferAsCurrent(recno);
  } else if (rc == SqlResult::kDone) {
    f.store->code = kErrNotFound;
  }
  s->Reset();
  if (rc != SqlResult::kRow && rc != SqlResult::kDone) f.store->FailEngine(f.store->op, name());
}

void RecordFile::GetByKey(KeyId key) {
  Impl& f = *impl_;
  f.Start("ERROR IN GET");
  int k = f.KeyOf(key);
  if (!f.open) {
    f.store->code = kErrNotFound;
    return;
  }
  SqlStatement* s = f.ByKey(k).get();
  f.BindKey(s, k + 1, f.buffer, 1);
  const SqlResult rc = s->Step();
  if (rc == SqlResult::kRow) {
    f.DropCursor();
    int64_t recno = f.ReadRow(s, f.every_field, f.buffer);
    f.TakeBufferAsCurrent(recno);
  } else if (rc == SqlResult::kDone) {
    f.store->code = kErrNotFound;
  }
  s->Reset();
  if (rc != SqlResult::kRow && rc != SqlResult::kDone) f.store->FailEngine(f.store->op, name());
}

bool RecordFile::KeyHeldByOther(KeyId key, int32_t recno) {
  Impl& f = *impl_;
  f.Start("ERROR IN GET");
  int k = f.KeyOf(key);
  if (!f.open) return false;
  SqlStatement* s = f.HeldByOther(k).get();
  int next = f.BindKey(s, k + 1, f.buffer, 1);
  s->BindInt64(next, recno);
  const SqlResult rc = s->Step();
  s->Reset();
  if (rc != SqlResult::kRow && rc != SqlResult::kDone) f.store->FailEngine(f.store->op, name());
  return rc == SqlResult::kRow;
}

int32_t RecordFile::Pointer() const { return impl_->current; }

int32_t RecordFile::Records() { return static_cast<int32_t>(impl_->Count()); }

void RecordFile::Add() { impl_->AddAt(0); }

void RecordFile::AddAt(int32_t recno) { impl_->AddAt(recno); }

// Adds the buffer as a new record, numbered `recno` when above 0.
void RecordFile::Impl::AddAt(int32_t recno) {
  Start("ERROR IN ADD");
  if (!open) {
    store->OpenFile(*this, "ERROR IN ADD");
    if (!open) {
      int code = store->code;
      store->Fail("ERROR IN ADD", code, store->os_errno,
                  store->os_errno ? std::strerror(store->os_errno) : "", layout.file_name);
    }
    Start("ERROR IN ADD");
  }
  BeforeWrite();
  JournaledWrite journaled(*this);
  Prepared& s = recno > 0 ? insert_at : store->whole_unit ? insert_whole : insert;
  if (recno > 0) s->BindInt64(1, recno);
  BindFields(s.get(), buffer, recno > 0 ? 2 : 1);
  if (StepWrite(s) != SqlResult::kDone) return journaled.Finish();
  if (count >= 0) ++count;
  TakeBufferAsCurrent(s->InsertedId());
  journaled.Record(kJournalAdded, current, nullptr, buffer);
  journaled.Finish();
}

void RecordFile::Put() {
  Impl& f = *impl_;
  f.Start("ERROR IN PUT");
  if (!f.open || f.current == 0) {
    f.store->code = kErrNotAvailable;
    return;
  }
  f.BeforeWrite();
  Impl::JournaledWrite journaled(f);
  const unsigned char* before = journaled.Before(f.current);
  f.BindFields(f.update.get(), f.buffer, 1);
  f.update->BindInt64(static_cast<int>(f.layout.fields.size()) + 1, f.current);
  if (f.StepWrite(f.update) != SqlResult::kDone) return journaled.Finish();
  if (f.update->Changes() == 0) {  // gone with a unit rolled back
    f.store->code = kErrNotAvailable;
    return journaled.Finish();
  }
  f.TakeBufferAsCurrent(f.current);
  journaled.Record(kJournalChanged, f.current, before, f.buffer);
  journaled.Finish();
}

void RecordFile::Delete() {
  Impl& f = *impl_;
  f.Start("ERROR IN DELETE");
  if (!f.open || f.current == 0) {
    f.store->code = kErrNotAvailable;
    return;
  }
  f.BeforeWrite();
  Impl::JournaledWrite journaled(f);
  const unsigned char* before = journaled.Before(f.current);
  f.remove->BindInt64(1, f.current);
  f.StepWrite(f.remove);
  if (f.remove->Changes() == 0) {
    f.store->code = kErrNotAvailable;
    return journaled.Finish();
  }
  journaled.Record(kJournalDeleted, f.current, before, nullptr);
  journaled.Finish();
  if (f.count >= 0) --f.count;
  // The point stays where the record was.
  f.current = 0;
}

void RecordFile::SetOrder(KeyId key) {
  Impl& f = *impl_;
  f.Start("ERROR IN SET");
  int k = f.KeyOf(key);
  f.DropCursor();
  f.order = k + 1;
  f.pos = Impl::Pos::kUnpositioned;
  f.current = 0;
  f.eof = f.bof = false;
}

void RecordFile::SetOrderPosition(KeyId key) {
  SetOrder(key);
  Impl& f = *impl_;
  std::memcpy(f.pos_record.data(), f.buffer, f.layout.buffer_size);
  f.pos_recno = kBeforeEveryRecno;
  f.pos = Impl::Pos::kAt;
  if (!f.open) return;
  f.Seek(+1);
  f.eof = !f.cursor_row;
}

void RecordFile::SetRecordOrder() {
  Impl& f = *impl_;
  f.Start("ERROR IN SET");
  f.DropCursor();
  f.order = 0;
  f.pos = Impl::Pos::kUnpositioned;
  f.current = 0;
  f.eof = f.bof = false;
}

void RecordFile::Next() { impl_->Read(+1); }
void RecordFile::Previous() { impl_->Read(-1); }

void RecordFile::Skip(int n) {
  Impl& f = *impl_;
  f.Start("ERROR IN SKIP");
  if (n == 0 || !f.open) return;
  f.eof = f.bof = false;
  if (n > 0) {
    if (!f.Ahead(+1)) {
      // Nothing ahead: stop at the last record.
      if (f.pos == Impl::Pos::kAt && f.current != 0) {  // it is the last
        f.eof = true;
        return;
      }
      f.DropCursor();
      f.pos = Impl::Pos::kUnpositioned;
      if (!f.Ahead(-1)) return;  // no records at all
      f.Advance(-1);
      f.current = static_cast<int32_t>(f.pos_recno);
      f.eof = true;
      return;
    }
    bool more = true;
    for (int i = 0; i < n && more; ++i) {
      f.Advance(+1);
      more = f.Ahead(+1);
    }
    f.current = static_cast<int32_t>(f.pos_recno);
    f.eof = !more;
    return;
  }
  long long steps = -static_cast<long long>(n);
  if (f.pos == Impl::Pos::kBeforeFirst) return f.RunPastFirst();
  bool more = f.Ahead(-1);
  if (f.pos == Impl::Pos::kUnpositioned) {
    // Counted from the last record: n steps back, then n read-nexts read
    // the last n records.
    if (!more) return;
    f.Advance(-1);
    more = f.Ahead(-1);
  }
  for (long long i = 0; i < steps; ++i) {
    if (!more) return f.RunPastFirst();
    f.Advance(-1);
    more = f.Ahead(-1);
  }
  f.current = static_cast<int32_t>(f.pos_recno);
  f.bof = !more;
}

bool RecordFile::Eof() const { return impl_->Count() == 0 || impl_->eof; }
bool RecordFile::Bof() const { return impl_->Count() == 0 || impl_->bof; }

void RecordFile::ReadOnlyFields(std::span<const char* const> names) {
  Impl& f = *impl_;
  f.Start("ERROR IN SET");
  std::vector<int> fields;
  for (const char* name : names) {
    int i = 0;
    while (i < static_cast<int>(f.layout.fields.size()) &&
           std::strcmp(f.layout.fields[i].name, name) != 0)
      ++i;
    if (i == static_cast<int>(f.layout.fields.size()))
      f.store->Fail(f.store->op, kErrFileSystem, 0, "no such field", f.layout.file_name);
    fields.push_back(i);
  }
  ReadEveryField();
  f.some_fields = std::move(fields);
  f.some_orders.resize(f.orders.size());
}

void RecordFile::ReadEveryField() {
  Impl& f = *impl_;
  f.DropCursor();
  f.some_fields.clear();
  for (auto& o : f.some_orders) o.Finalize();
}


}  // namespace tolva
