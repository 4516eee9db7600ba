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

struct ChangeJournal::Statements {
  sqlite3* db = nullptr;  // what they were prepared on
  Statement entry, run, change;
};

ChangeJournal::ChangeJournal(DataStore& files)
    : files_(files), st_(std::make_unique<Statements>()), user_(JournalUser()),
      pid_(JournalProcess()) {}

ChangeJournal::~ChangeJournal() = default;

bool ChangeJournal::Journals(FileId id) {
  return recording_ && IsRecordFile(id) && files_.impl_->F(FileId::kJournal).open;
}

void ChangeJournal::Prepare() {
  DataStore::Impl& store = *files_.impl_;
  if (st_->db == store.db && st_->entry) return;
  *st_ = Statements{};
  st_->db = store.db;
  RecordFile::Impl& f = store.F(FileId::kJournal);
  const std::string schema = QuotedName(f.schema) + ".";
  f.Prepare(st_->entry, "INSERT INTO " + schema +
                            "\"ENTRIES\" (\"DATE\", \"TIME\", \"USER\", \"PID\", \"KIND\", "
                            "\"SOURCE\", \"RUN\") VALUES (?, ?, ?, ?, ?, ?, ?)");
  f.Prepare(st_->run, "UPDATE " + schema + "\"ENTRIES\" SET \"RUN\" = ? WHERE \"RECNO\" = ?");
  f.Prepare(st_->change, "INSERT INTO " + schema +
                             "\"CHANGES\" (\"ENTRY\", \"SEQ\", \"FILE\", \"RECORD\", \"ACTION\", "
                             "\"CUSNO\", \"BEFORE\", \"AFTER\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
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
    BindField(st_->entry.get(), static_cast<int>(i) + 1, l.fields[i], bytes + l.fields[i].offset);
  f.StepWrite(st_->entry);
  entry_no_ = sqlite3_last_insert_rowid(store.db);
  seq_ = 0;
}

void ChangeJournal::Changed(FileId id, int32_t recno, const char* action, const void* before,
                            const void* after) {
  if (entry_no_ == 0) BeginEntry();
  DataStore::Impl& store = *files_.impl_;
  RecordFile::Impl& f = store.F(FileId::kJournal);
  const FileLayout& l = LayoutOf(id);
  sqlite3_stmt* s = st_->change.get();
  sqlite3_bind_int64(s, 1, entry_no_);
  sqlite3_bind_int(s, 2, ++seq_);
  // FILE and ACTION blank-padded to their declared widths, as every
  // STRING field is stored.
  char file[12], what[7];
  std::memset(file, ' ', sizeof file);
  std::memset(what, ' ', sizeof what);
  std::memcpy(file, l.file_name, std::min(sizeof file, std::strlen(l.file_name)));
  std::memcpy(what, action, std::min(sizeof what, std::strlen(action)));
  sqlite3_bind_blob(s, 3, file, sizeof file, SQLITE_TRANSIENT);
  sqlite3_bind_int(s, 4, recno);
  sqlite3_bind_blob(s, 5, what, sizeof what, SQLITE_TRANSIENT);
  const int cusno = CusnoField(l);
  const void* either = after != nullptr ? after : before;
  if (cusno >= 0 && either != nullptr)
    sqlite3_bind_blob(s, 6, static_cast<const char*>(either) + l.fields[cusno].offset,
                      l.fields[cusno].width, SQLITE_TRANSIENT);
  else
    sqlite3_bind_blob(s, 6, "     ", 5, SQLITE_STATIC);
  std::string images[2];
  const void* records[2] = {before, after};
  for (int i = 0; i < 2; ++i) {
    if (records[i] != nullptr) images[i] = RecordImage(l, records[i]);
    sqlite3_bind_blob(s, 7 + i, images[i].data(), static_cast<int>(images[i].size()),
                      SQLITE_STATIC);
  }
  f.StepWrite(st_->change);
  if (cusno < 0 || before == nullptr || after == nullptr) return;
  const char* was = static_cast<const char*>(before) + l.fields[cusno].offset;
  const char* now = static_cast<const char*>(after) + l.fields[cusno].offset;
  if (std::memcmp(was, now, l.fields[cusno].width) == 0) return;
  // Moved to another customer: listed under the one it left, too.
  std::memset(what, ' ', sizeof what);
  std::memcpy(what, kJournalMoved, std::strlen(kJournalMoved));
  sqlite3_bind_int(s, 2, ++seq_);
  sqlite3_bind_blob(s, 5, what, sizeof what, SQLITE_TRANSIENT);
  sqlite3_bind_blob(s, 6, was, l.fields[cusno].width, SQLITE_TRANSIENT);
  f.StepWrite(st_->change);
}

sqlite3* ChangeJournal::ReadConnection(std::string* schema) {
  RecordFile::Impl& f = files_.impl_->F(FileId::kJournal);
  if (!f.open) return nullptr;
  *schema = f.schema;
  return files_.impl_->db;
}

void ChangeJournal::NoteRun(int32_t run) {
  if (!Journals(FileId::REC)) return;
  if (entry_no_ == 0) {
    run_ = run;
    return;
  }
  RecordFile::Impl& f = files_.impl_->F(FileId::kJournal);
  sqlite3_bind_int(st_->run.get(), 1, run);
  sqlite3_bind_int64(st_->run.get(), 2, entry_no_);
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
    Statement all;
    f.Prepare(all, "SELECT " + f.Columns(f.every_field) + f.From(0) + " ORDER BY \"RECNO\"");
    std::vector<unsigned char> record(f.layout.buffer_size);
    int rc;
    while ((rc = sqlite3_step(all.get())) == SQLITE_ROW) {
      const int64_t recno = f.ReadRow(all.get(), f.every_field, record.data());
      Changed(id, static_cast<int32_t>(recno), kJournalAdded, nullptr, record.data());
    }
    if (rc != SQLITE_DONE) store.FailSqlite("ERROR IN CREATE", rc, f.layout.file_name);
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
