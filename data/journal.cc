// The journal's writing side: its layout, its entries and their changes,
// bound field by field as the posting history's steps are.
#include "data/journal.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "data/error_codes.h"
#include "data/journal_image.h"
#include "data/store_impl.h"

namespace tolva {

const char* JournalKindName(JournalKind kind) {
  switch (kind) {
    case JournalKind::kOther: return "OTHER";
    case JournalKind::kOpening: return "OPENING";
    case JournalKind::kForm: return "FORM";
    case JournalKind::kPosting: return "POSTING";
    case JournalKind::kUndo: return "UNDO";
    case JournalKind::kImport: return "IMPORT";
    case JournalKind::kRepair: return "REPAIR";
  }
  return "OTHER";
}

namespace {

FieldDef Number(const char* name, int digits, size_t offset) {
  return {name, digits <= 9 ? FieldKind::kInt32 : FieldKind::kInt64, digits, offset,
          digits / 2 + 1};
}
FieldDef Text(const char* name, int width, size_t offset) {
  return {name, FieldKind::kString, width, offset, width};
}

std::string ProcessUser() {
  const uid_t uid = ::geteuid();
  struct passwd pw;
  struct passwd* found = nullptr;
  std::vector<char> buf(16384);
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return std::to_string(uid);
}

// The field CUSNO of a file's layout, -1 for a file without one.
int CusnoField(const FileLayout& l) {
  for (size_t i = 0; i < l.fields.size(); ++i)
    if (std::strcmp(l.fields[i].name, "CUSNO") == 0) return static_cast<int>(i);
  return -1;
}

bool IsRecordFile(FileId id) {
  return id == FileId::REC || id == FileId::DES || id == FileId::CUS || id == FileId::PAY ||
         id == FileId::CON;
}

// FILE and ACTION as bound: blank-padded to their declared widths, as
// every STRING field is stored.
void Pad(const char* text, char* out, size_t width) {
  std::memset(out, ' ', width);
  std::memcpy(out, text, std::min(width, std::strlen(text)));
}

}  // namespace

std::string JournalUser() {
  static const std::string user = ProcessUser();
  return user;
}

int64_t JournalProcess() { return ::getpid(); }

FileLayout JournalLayout() {
  using E = JournalEntryRecord;
  FileLayout l{FileId::kJournal, "JOURNAL.DAT", "ENTRIES", "jnl", sizeof(E),
               {Number("DATE", 9, offsetof(E, DATE)), Number("TIME", 6, offsetof(E, TIME)),
                Text("USER", 32, offsetof(E, USER)), Number("PID", 10, offsetof(E, PID)),
                Text("KIND", 8, offsetof(E, KIND)), Text("SOURCE", 64, offsetof(E, SOURCE)),
                Number("RUN", 9, offsetof(E, RUN))},
               {{KeyId::kJournalDates, "DATENDX", {0}, false}},
               {}};
  // Written and read by the journal's own statements, never through a
  // record buffer: the offsets are not used.
  SideTable changes{"CHANGES",
                    {Number("ENTRY", 10, 0), Number("SEQ", 9, 0), Text("FILE", 12, 0),
                     Number("RECORD", 9, 0), Text("ACTION", 7, 0), Text("CUSNO", 5, 0),
                     Text("BEFORE", kJournalImageWidth, 0), Text("AFTER", kJournalImageWidth, 0)},
                    {{KeyId::kJournalChanges, "CUSNDX", {5, 0, 1}, true}}};
  l.side_tables.push_back(std::move(changes));
  return l;
}

// A whole unit's changes are held back and written kHeldRows at a time by
// one statement (`held`), which spares an import the start of a statement
// for every row. One statement of many rows would need a statement journal
// inside the unit; OR ROLLBACK spares it that, as the whole unit's adds are
// spared (a failure takes the unit back anyway).
constexpr int kHeldRows = 64;
constexpr int kChangeColumns = 8;

// One CHANGES row as bound: the blobs point into it until the step.
struct ChangeRow {
  int64_t entry = 0;
  int32_t seq = 0;
  int32_t recno = 0;
  char file[12];
  char action[7];
  char cusno[5];
  std::string image[2];  // BEFORE, AFTER; their room kept for the next row
};

struct ChangeJournal::Statements {
  int serial = -1;  // the connection they were prepared on
  Prepared entry, run, change, held;
  ChangeRow one;                // a change written at once
  ChangeRow rows[kHeldRows];    // a whole unit's changes not written yet
  int cusno_field[kFileCount];  // each file's CUSNO field, looked up once
};

namespace {

void BindChange(SqlStatement* s, int first, const ChangeRow& r) {
  s->BindInt64(first, r.entry);
  s->BindInt32(first + 1, r.seq);
  s->BindBlobInPlace(first + 2, r.file, sizeof r.file);
  s->BindInt32(first + 3, r.recno);
  s->BindBlobInPlace(first + 4, r.action, sizeof r.action);
  s->BindBlobInPlace(first + 5, r.cusno, sizeof r.cusno);
  for (int i = 0; i < 2; ++i)
    s->BindBlobInPlace(first + 6 + i, r.image[i].data(), static_cast<int>(r.image[i].size()));
}

}  // namespace

ChangeJournal::ChangeJournal(DataStore& files)
    : files_(files), st_(std::make_unique<Statements>()), user_(JournalUser()),
      pid_(JournalProcess()) {}

ChangeJournal::~ChangeJournal() = default;

bool ChangeJournal::Journals(FileId id) {
  return recording_ && IsRecordFile(id) && files_.impl_->F(FileId::kJournal).open;
}

void ChangeJournal::Prepare() {
  DataStore::Impl& store = *files_.impl_;
  if (st_->serial == store.serial && st_->entry) return;
  *st_ = Statements{};
  st_->serial = store.serial;
  for (FileId id : kAllFiles) st_->cusno_field[static_cast<int>(id)] = CusnoField(LayoutOf(id));
  RecordFile::Impl& f = store.F(FileId::kJournal);
  const std::string schema = QuotedName(f.schema) + ".";
  f.Prepare(st_->entry, "INSERT INTO " + schema +
                            "\"ENTRIES\" (\"DATE\", \"TIME\", \"USER\", \"PID\", \"KIND\", "
                            "\"SOURCE\", \"RUN\") VALUES (?, ?, ?, ?, ?, ?, ?)");
  f.Prepare(st_->run, "UPDATE " + schema + "\"ENTRIES\" SET \"RUN\" = ? WHERE \"RECNO\" = ?");
  const std::string changes = schema +
                              "\"CHANGES\" (\"ENTRY\", \"SEQ\", \"FILE\", \"RECORD\", \"ACTION\", "
                              "\"CUSNO\", \"BEFORE\", \"AFTER\") VALUES ";
  const std::string row = "(?, ?, ?, ?, ?, ?, ?, ?)";
  f.Prepare(st_->change, "INSERT INTO " + changes + row);
  std::string rows = row;
  for (int i = 1; i < kHeldRows; ++i) rows += ", " + row;
  f.Prepare(st_->held, std::string(store.conn->InsertForWholeUnit()) + " " + changes + rows);
}

void ChangeJournal::BeginEntry() {
  DataStore::Impl& store = *files_.impl_;
  RecordFile::Impl& f = store.F(FileId::kJournal);
  Prepare();
  JournalEntryRecord e;
  if (clock_) clock_(&e.DATE, &e.TIME);
  e.USER = user_;
  e.PID = pid_;
  e.KIND = JournalKindName(kind_);
  e.SOURCE = source_;
  e.RUN = run_;
  const FileLayout& l = f.layout;
  auto* bytes = reinterpret_cast<const unsigned char*>(&e);
  for (size_t i = 0; i < l.fields.size(); ++i)
    st_->entry->BindField(static_cast<int>(i) + 1, l.fields[i], bytes + l.fields[i].offset);
  f.StepWrite(st_->entry);
  entry_no_ = st_->entry->InsertedId();
  seq_ = 0;
}

void ChangeJournal::Changed(FileId id, int32_t recno, const char* action, const void* before,
                            const void* after) {
  if (entry_no_ == 0) BeginEntry();
  Statements& st = *st_;
  const bool hold = files_.impl_->whole_unit;
  const FileLayout& l = LayoutOf(id);
  ChangeRow& r = hold ? st.rows[held_] : st.one;
  r.entry = entry_no_;
  r.seq = ++seq_;
  r.recno = recno;
  Pad(l.file_name, r.file, sizeof r.file);
  Pad(action, r.action, sizeof r.action);
  const int cusno = st.cusno_field[static_cast<int>(id)];
  const void* either = after != nullptr ? after : before;
  std::memset(r.cusno, ' ', sizeof r.cusno);
  if (cusno >= 0 && either != nullptr)
    std::memcpy(r.cusno, static_cast<const char*>(either) + l.fields[cusno].offset,
                std::min(sizeof r.cusno, static_cast<size_t>(l.fields[cusno].width)));
  const void* records[2] = {before, after};
  for (int i = 0; i < 2; ++i) {
    if (records[i] != nullptr)
      RecordImageInto(l, records[i], &r.image[i]);
    else
      r.image[i].clear();
  }
  Write(r, hold);
  if (cusno < 0 || before == nullptr || after == nullptr) return;
  const char* was = static_cast<const char*>(before) + l.fields[cusno].offset;
  const char* now = static_cast<const char*>(after) + l.fields[cusno].offset;
  if (std::memcmp(was, now, l.fields[cusno].width) == 0) return;
  // Moved to another customer: listed under the one it left, too.
  ChangeRow& m = hold ? st.rows[held_] : st.one;
  if (&m != &r) m = r;
  m.seq = ++seq_;
  Pad(kJournalMoved, m.action, sizeof m.action);
  std::memset(m.cusno, ' ', sizeof m.cusno);
  std::memcpy(m.cusno, was, std::min(sizeof m.cusno, static_cast<size_t>(l.fields[cusno].width)));
  Write(m, hold);
}

void ChangeJournal::Write(const ChangeRow& r, bool hold) {
  if (!hold) {
    BindChange(st_->change.get(), 1, r);
    files_.impl_->F(FileId::kJournal).StepWrite(st_->change);
    return;
  }
  if (++held_ == kHeldRows) Flush();
}

void ChangeJournal::Flush() {
  if (held_ == 0) return;
  const int n = held_;
  held_ = 0;
  DataStore::Impl& store = *files_.impl_;
  if (!store.conn || !store.conn->InTransaction()) return;  // the unit fell: they went with it
  RecordFile::Impl& f = store.F(FileId::kJournal);
  if (n < kHeldRows) {  // the unit's last few
    for (int i = 0; i < n; ++i) {
      BindChange(st_->change.get(), 1, st_->rows[i]);
      f.StepWrite(st_->change);
    }
    return;
  }
  for (int i = 0; i < n; ++i) BindChange(st_->held.get(), 1 + i * kChangeColumns, st_->rows[i]);
  // OR ROLLBACK: a refusal has taken the unit back; it may not go on.
  if (f.StepWrite(st_->held) != SqlResult::kDone) store.FailEngine(store.op, f.layout.file_name);
}

SqlConnection* ChangeJournal::ReadConnection(std::string* schema) {
  RecordFile::Impl& f = files_.impl_->F(FileId::kJournal);
  if (!f.open) return nullptr;
  files_.impl_->WriteHeldAdds();
  Flush();
  *schema = f.schema;
  return files_.impl_->conn.get();
}

void ChangeJournal::NoteRun(int32_t run) {
  if (!Journals(FileId::REC)) return;
  if (entry_no_ == 0) {
    run_ = run;
    return;
  }
  RecordFile::Impl& f = files_.impl_->F(FileId::kJournal);
  st_->run->BindInt32(1, run);
  st_->run->BindInt64(2, entry_no_);
  f.StepWrite(st_->run);
}

void ChangeJournal::WriteOpening() {
  DataStore::Impl& store = *files_.impl_;
  if (!Journals(FileId::REC)) return;
  bool any = false;
  for (FileId id : kAllFiles)
    if (IsRecordFile(id) && store.F(id).Count() > 0) any = true;
  if (!any) return;
  JournalSource opening(files_, JournalKind::kOpening, kOpeningSource);
  files_.BeginUnit();
  for (FileId id : kAllFiles) {
    RecordFile::Impl& f = store.F(id);
    if (!IsRecordFile(id) || !f.open) continue;
    f.Start("ERROR IN CREATE");
    Prepared all;
    f.Prepare(all, "SELECT " + f.Columns(f.every_field) + f.From(0) + " ORDER BY \"RECNO\"");
    std::vector<unsigned char> record(f.layout.buffer_size);
    SqlResult rc;
    while ((rc = all->Step()) == SqlResult::kRow) {
      const int64_t recno = f.ReadRow(all.get(), f.every_field, record.data());
      Changed(id, static_cast<int32_t>(recno), kJournalAdded, nullptr, record.data());
    }
    if (rc != SqlResult::kDone) store.FailEngine("ERROR IN CREATE", f.layout.file_name);
  }
  files_.CommitUnit();
}

JournalSource::JournalSource(DataStore& files, JournalKind kind, std::string_view source)
    : journal_(files.Journal()), kind_(journal_.kind_), source_(journal_.source_) {
  journal_.kind_ = kind;
  journal_.source_ = source;
}

JournalSource::~JournalSource() {
  journal_.kind_ = kind_;
  journal_.source_ = std::move(source_);
}

}  // namespace tolva
