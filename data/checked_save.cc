// Saves checked against what other programs saved: a unit that holds the
// files' write locks from its start, the record a form opened with
// compared inside it, and waits for other programs' locks that end in a
// refusal the caller can show instead of a fatal error.
//
// The files keep their rollback journals (a unit over several files then
// commits through a super-journal, all of it or none), so a writer's commit
// waits until no program is reading the file it changed. That is why the
// connection lets go of its read locks whenever it waits for the operator
// (LetGo), and why a save lets go of its own before taking the write locks:
// two programs that each held a read lock while asking for the write lock
// would wait on each other.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "data/error_codes.h"
#include "data/pg_engine.h"
#include "data/store_impl.h"

namespace tolva {
namespace {

// Outside a save, a lock another program holds is waited for this long: a
// reader waits out a posting run's commit, and a posting run the readers
// in the middle of a long printout.
constexpr int kOtherWaitMs = 10 * 60 * 1000;

}  // namespace

void DataStore::Impl::WaitWhileBusy() {
  sqlite3_busy_handler(
      db,
      [](void* p, int tries) {
        auto* s = static_cast<DataStore::Impl*>(p);
        using Clock = std::chrono::steady_clock;
        static thread_local Clock::time_point started;
        if (tries == 0) started = Clock::now();
        const int limit = s->busy_wait_ms > 0 ? s->busy_wait_ms : kOtherWaitMs;
        const Clock::duration waited = Clock::now() - started;
        if (waited >= std::chrono::milliseconds(limit)) return 0;
        // Asked again often at first: another program's commit holds the
        // lock for a millisecond or two, and a console saving in a loop
        // frees it only for moments between its commits, which a coarser
        // step keeps missing (a table's key waited 40 ms so); a long wait
        // asks every millisecond.
        ::usleep(waited < std::chrono::milliseconds(50) ? 100 : 1000);
        return 1;
      },
      this);
}

std::vector<unsigned char> RecordFile::Image() const {
  const auto* b = static_cast<const unsigned char*>(impl_->buffer);
  return std::vector<unsigned char>(b, b + impl_->layout.buffer_size);
}

RecordFile::Stored RecordFile::StoredAgainst(int32_t recno,
                                             const std::vector<unsigned char>& image) {
  Impl& f = *impl_;
  f.Start("ERROR IN GET");
  if (!f.open || recno <= 0) return Stored::kGone;
  std::vector<unsigned char> stored(f.layout.buffer_size);
  SqlStatement* s = f.by_recno.get();
  s->BindInt64(1, recno);
  const SqlResult rc = s->Step();
  if (rc == SqlResult::kRow) f.ReadRow(s, f.every_field, stored.data());
  s->Reset();
  if (rc == SqlResult::kDone) return Stored::kGone;
  if (rc != SqlResult::kRow) f.store->FailEngine(f.store->op, name());
  for (const FieldDef& field : f.layout.fields)
    if (!SameField(field, stored.data() + field.offset, image.data() + field.offset))
      return Stored::kChanged;
  return Stored::kSame;
}

bool DataStore::BeginSave(int wait_ms) {
  Impl& s = *impl_;
  s.code = 0;
  if (s.in_unit) s.Fail("ERROR IN BEGIN UNIT", kErrFileSystem, 0, "a unit is already open", "");
  if (!s.conn) return true;
  s.saving = true;
  if (s.lost) s.Reconnect();
  s.Quiesce();
  s.pinned = false;
  s.busy_wait_ms = wait_ms > 0 ? wait_ms : 1;
  const SqlResult rc = s.conn->Begin(true, s.busy_wait_ms);
  s.busy_wait_ms = 0;
  if (rc == SqlResult::kBusy) s.saving = false;
  if (rc == SqlResult::kBusy) return false;
  if (rc != SqlResult::kOk) s.FailEngine("ERROR IN BEGIN UNIT", "");
  s.in_unit = true;
  s.busy_wait_ms = wait_ms > 0 ? wait_ms : 1;
  return true;
}

bool DataStore::EndSave(const RecordFile* written) {
  Impl& s = *impl_;
  s.code = 0;
  if (!s.in_unit) return true;
  // The commit waits for the readers of the files it changed; its own
  // reads go first, or it would wait for itself.
  s.Quiesce();
  s.pinned = false;
  const SqlResult rc = s.conn->Commit();
  s.busy_wait_ms = 0;
  if (rc == SqlResult::kOk) {
    s.in_unit = false;
    s.saving = false;
    s.journal->EndUnit();  // the next save is an entry of its own
    return true;
  }
  // A commit that fails otherwise (a full disk) is the failure of the
  // save's write, as it would have been without the unit.
  if (rc != SqlResult::kBusy)
    s.FailEngine(*s.op != '\0' ? s.op : "ERROR IN COMMIT",
                 written != nullptr ? written->name() : "");
  RollbackUnit();
  return false;
}

void DataStore::Impl::LoseSave() {
  Quiesce();
  if (conn && conn->InTransaction()) conn->Rollback();  // only forgets it here
  in_unit = false;
  whole_unit = false;
  saving = false;
  lost = true;
  busy_wait_ms = 0;
  DropHeldAdds();
  if (journal) journal->EndUnit();
  for (auto* f : impls)
    if (f) f->count = -1;
  code = kErrFileSystem;
  throw DataStore::Unreachable{};
}

void DataStore::Impl::Reconnect() {
  std::string error;
  auto pg = PgConnection::Connect(database, &error);
  if (!pg) {
    saving = false;
    throw DataStore::Unreachable{};
  }
  // The files stay marked open till each is open again: a connection lost
  // again meanwhile leaves them to the next try.
  int32_t current[kFileCount] = {};
  for (int i = 0; i < kFileCount; ++i)
    if (RecordFile::Impl* f = impls[i]) {
      current[i] = f->current;
      f->FinalizeStatements();
    }
  conn = std::move(pg);
  ++serial;
  lost = false;
  for (int i = 0; i < kFileCount; ++i)
    if (RecordFile::Impl* f = impls[i]; f && f->open) {
      code = 0;
      OpenOnServer(*f, "ERROR IN OPEN");
      if (code != 0)
        Fail("ERROR IN OPEN", code, 0, "the table is gone from the database", f->layout.file_name);
      f->current = current[i];
    }
}

void RecordFile::TakeImage(const std::vector<unsigned char>& image) {
  std::memcpy(impl_->buffer, image.data(),
              std::min(image.size(), impl_->layout.buffer_size));
}

void DataStore::LetGo() {
  Impl& s = *impl_;
  if (!s.conn || !s.pinned || s.read_holds > 0) return;
  s.Quiesce();
  s.pinned = false;
  // Others may have added or deleted meanwhile: the counts are read again.
  for (auto* f : s.impls)
    if (f) f->count = -1;
}

DataStore::ReadHold::ReadHold(DataStore& store) : store_(store) {
  Impl& s = *store_.impl_;
  if (s.read_holds++ > 0 || !s.conn || s.in_unit) return;
  if (s.conn->BeginSnapshot() != SqlResult::kOk) s.FailEngine("ERROR IN GET", "");
  // The counts as the snapshot has them.
  for (auto* f : s.impls)
    if (f) f->count = -1;
}

DataStore::ReadHold::~ReadHold() {
  Impl& s = *store_.impl_;
  if (--s.read_holds == 0 && s.conn) s.conn->EndSnapshot();
}

}  // namespace tolva
