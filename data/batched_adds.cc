// The adds of a whole unit written a batch at a time (RecordFile::
// AddBatched). An import adds each record as it reads it; one statement a
// record costs SQLite a statement's start, its cursors opened on the table
// and each index and the table's end sought again, for every record. One
// statement of kBatchedAdds rows pays for that once a batch.
//
// Only a file without a unique key holds its adds back: nothing can refuse
// such an add but a fault, which is fatal wherever it is met, so an add
// written later than it was asked for has no answer to give back late.
// The whole unit's INSERT (OR ROLLBACK, on SQLite) spares the statement of many rows a statement journal, as the
// whole unit's single adds are spared one (a fault takes the unit back
// anyway).
#include <cstring>

#include "data/journal.h"
#include "data/store_impl.h"

namespace tolva {
namespace {

bool HasUniqueKey(const FileLayout& l) {
  for (const KeyDef& k : l.keys)
    if (k.unique) return true;
  return false;
}

bool IsRecordFile(FileId id) { return id != FileId::kHistory && id != FileId::kJournal; }

}  // namespace

void RecordFile::AddBatched() {
  Impl& f = *impl_;
  DataStore::Impl& s = *f.store;
  if (!s.whole_unit || !f.open || !IsRecordFile(f.layout.id) || HasUniqueKey(f.layout) ||
      (s.holding != nullptr && s.holding != &f))
    return Add();
  s.code = 0;
  s.op = "ERROR IN ADD";
  if (!s.pinned) s.PinAll();
  f.BeforeWrite();
  const size_t size = f.layout.buffer_size;
  if (f.held_adds.empty()) f.held_adds.resize(size * Impl::kBatchedAdds);
  std::memcpy(f.held_adds.data() + size * f.held_n, f.buffer, size);
  s.holding = &f;
  f.current = 0;
  if (++f.held_n == Impl::kBatchedAdds) f.WriteBatch();
}

void RecordFile::Impl::WriteBatch() {
  const int n = held_n;
  held_n = 0;
  store->holding = nullptr;
  if (n == 0) return;
  const char* was = store->op;
  store->op = "ERROR IN ADD";
  const size_t size = layout.buffer_size;
  const int fields = static_cast<int>(layout.fields.size());
  // A full batch by one statement; the last few of a unit one by one.
  const bool full = n == kBatchedAdds;
  if (full && !insert_batch) {
    std::string names, row;
    for (int i = 0; i < fields; ++i) {
      names += (i ? ", " : "") + QuotedName(layout.fields[i].name);
      row += i ? ", ?" : "(?";
    }
    row += ")";
    std::string rows = row;
    for (int i = 1; i < kBatchedAdds; ++i) rows += ", " + row;
    Prepare(insert_batch, std::string(store->conn->InsertForWholeUnit()) + " " +
                              QuotedName(schema) + "." + QuotedName(layout.table) + " (" + names +
                              ") VALUES " + rows);
  }
  ChangeJournal& journal = *store->journal;
  const bool journaled = journal.Journals(layout.id);
  for (int done = 0; done < n;) {
    const int rows = full ? n : 1;
    Prepared& s = full ? insert_batch : insert_whole;
    for (int r = 0; r < rows; ++r) {
      const unsigned char* record = held_adds.data() + size * (done + r);
      for (int i = 0; i < fields; ++i) {
        const FieldDef& field = layout.fields[i];
        const int at = 1 + r * fields + i;
        // The held records stay put until the step: no copy of the text.
        if (field.kind == FieldKind::kString)
          s->BindBlobInPlace(at, record + field.offset, field.width);
        else
          s->BindField(at, field, record + field.offset);
      }
    }
    // No unique key: an add is refused by nothing but a fault.
    if (StepWrite(s) != SqlResult::kDone) store->FailEngine(store->op, layout.file_name);
    // Each row of the statement took the next number after the last, as
    // an add of its own does.
    const int64_t last = s->InsertedId();
    if (count >= 0) count += rows;
    if (journaled)
      for (int r = 0; r < rows; ++r)
        journal.Changed(layout.id, static_cast<int32_t>(last - rows + 1 + r), kJournalAdded,
                        nullptr, held_adds.data() + size * (done + r));
    done += rows;
  }
  store->op = was;
}

void DataStore::Impl::DropHeldAdds() {
  if (holding) holding->held_n = 0;
  holding = nullptr;
}

}  // namespace tolva
