// The history's runs go through POSTINGS.DAT's record file like any
// file's records; its steps (the APPLIED table) through two statements of
// their own, bound field by field from the layout as a record file's are.
#include "data/posting_history.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/error_codes.h"
#include "data/store_impl.h"

namespace tolva {

struct PostingHistory::Steps {
  sqlite3* db = nullptr;  // what the statements were prepared on
  Statement insert, of_run, of_all;
};

PostingHistory::PostingHistory(DataStore& files)
    : files_(files), steps_(std::make_unique<Steps>()) {}

PostingHistory::~PostingHistory() = default;

namespace {

const SideTable& AppliedTable() { return LayoutOf(FileId::kHistory).side_tables[0]; }

// What is wrong with column `i` as a value of `f`; "" when nothing is.
std::string ValueFault(sqlite3_stmt* s, int i, const FieldDef& f) {
  const int type = sqlite3_column_type(s, i);
  if (type == SQLITE_NULL) return "has no value";
  switch (f.kind) {
    case FieldKind::kString: {
      const int n = sqlite3_column_bytes(s, i);
      if (type != SQLITE_BLOB && type != SQLITE_TEXT) return "is not a string";
      return n == f.width ? "" : "is " + std::to_string(n) + " bytes long, not " +
                                     std::to_string(f.width);
    }
    case FieldKind::kInt32:
    case FieldKind::kInt64: {
      if (type != SQLITE_INTEGER) return "is not a whole number";
      const int64_t v = sqlite3_column_int64(s, i);
      const bool fits = f.kind == FieldKind::kInt64 || (v >= INT32_MIN && v <= INT32_MAX);
      return fits ? "" : std::to_string(v) + " is beyond the field";
    }
    case FieldKind::kReal:
      return type == SQLITE_FLOAT || type == SQLITE_INTEGER ? "" : "is not a number";
  }
  return "";
}

}  // namespace

std::vector<std::string> PostingHistory::StepFaults(int32_t run) {
  std::vector<std::string> out;
  DataStore::Impl& store = *files_.impl_;
  RecordFile::Impl& f = store.F(FileId::kHistory);
  if (!f.open) return out;
  const SideTable& t = AppliedTable();
  std::string cols = "\"SEQ\"";
  for (const FieldDef& field : t.fields) cols += ", " + QuotedName(field.name);
  Statement s;
  if (s.Prepare(store.db, "SELECT " + cols + " FROM " + QuotedName(f.schema) + "." +
                              QuotedName(t.table) + " WHERE \"RUN\" = ? ORDER BY \"SEQ\"") !=
      SQLITE_OK)
    return {std::string("the steps cannot be read: ") + sqlite3_errmsg(store.db)};
  sqlite3_bind_int(s.get(), 1, run);
  while (sqlite3_step(s.get()) == SQLITE_ROW) {
    const std::string step =
        "step " + (sqlite3_column_type(s.get(), 0) == SQLITE_INTEGER
                       ? std::to_string(sqlite3_column_int64(s.get(), 0))
                       : std::string("without a number"));
    for (size_t i = 0; i < t.fields.size(); ++i) {
      const std::string fault = ValueFault(s.get(), static_cast<int>(i) + 1, t.fields[i]);
      if (!fault.empty()) out.push_back(step + ": " + t.fields[i].name + " " + fault);
    }
  }
  return out;
}

namespace {

}  // namespace

int32_t PostingHistory::LastRun() {
  RecordFile& pst = files_.HistoryFile();
  pst.SetOrder(KeyId::kHistoryRuns);
  pst.Previous();
  return files_.ErrorCode() == 0 ? run_.RUN : 0;
}

std::vector<HistoryRunRecord> PostingHistory::Runs() {
  std::vector<HistoryRunRecord> out;
  RecordFile& pst = files_.HistoryFile();
  pst.SetOrder(KeyId::kHistoryRuns);
  for (pst.Next(); files_.ErrorCode() == 0; pst.Next()) out.push_back(run_);
  return out;
}

bool PostingHistory::GetRun(int32_t run, HistoryRunRecord* out) {
  run_ = HistoryRunRecord{};
  run_.RUN = run;
  files_.HistoryFile().GetByKey(KeyId::kHistoryRuns);
  if (files_.ErrorCode() != 0) return false;
  *out = run_;
  return true;
}

void PostingHistory::AddRun(const HistoryRunRecord& run) {
  if (!recording_) return;
  run_ = run;
  files_.HistoryFile().Add();
}

void PostingHistory::PutRun(const HistoryRunRecord& run) {
  run_ = run;
  files_.HistoryFile().GetByKey(KeyId::kHistoryRuns);
  if (files_.ErrorCode() != 0) return;
  run_ = run;
  files_.HistoryFile().Put();
}

void PostingHistory::AddApplied(const HistoryStepRecord& step) {
  if (!recording_) return;
  DataStore::Impl& store = *files_.impl_;
  RecordFile::Impl& f = store.F(FileId::kHistory);
  f.Start("ERROR IN ADD");
  if (!f.open) {
    store.OpenFile(f, "ERROR IN ADD");
    if (!f.open)
      store.Fail("ERROR IN ADD", store.code, store.os_errno,
                 store.os_errno ? std::strerror(store.os_errno) : "", f.layout.file_name);
    f.Start("ERROR IN ADD");
  }
  f.BeforeWrite();
  const SideTable& t = AppliedTable();
  if (steps_->db != store.db || !steps_->insert) {
    std::string names, marks;
    for (size_t i = 0; i < t.fields.size(); ++i) {
      names += (i ? ", " : "") + QuotedName(t.fields[i].name);
      marks += i ? ", ?" : "?";
    }
    *steps_ = Steps{};
    steps_->db = store.db;
    f.Prepare(steps_->insert, "INSERT INTO " + QuotedName(f.schema) + "." +
                                  QuotedName(t.table) + " (" + names + ") VALUES (" + marks + ")");
  }
  auto* bytes = reinterpret_cast<const unsigned char*>(&step);
  for (size_t i = 0; i < t.fields.size(); ++i)
    BindField(steps_->insert.get(), static_cast<int>(i) + 1, t.fields[i], bytes + t.fields[i].offset);
  f.StepWrite(steps_->insert);
}

std::vector<HistoryStepRecord> PostingHistory::Applied(int32_t run) {
  std::vector<HistoryStepRecord> out;
  DataStore::Impl& store = *files_.impl_;
  RecordFile::Impl& f = store.F(FileId::kHistory);
  f.Start("ERROR IN NEXT");
  if (!f.open) return out;
  const SideTable& t = AppliedTable();
  if (steps_->db != store.db) {
    *steps_ = Steps{};
    steps_->db = store.db;
  }
  Statement& s = run > 0 ? steps_->of_run : steps_->of_all;
  if (!s) {
    std::string cols;
    for (size_t i = 0; i < t.fields.size(); ++i)
      cols += (i ? ", " : "") + QuotedName(t.fields[i].name);
    f.Prepare(s, "SELECT " + cols + " FROM " + QuotedName(f.schema) + "." + QuotedName(t.table) +
                     std::string(run > 0 ? " WHERE \"RUN\" = ?" : "") +
                     " ORDER BY \"RUN\", \"SEQ\"");
  }
  if (run > 0) sqlite3_bind_int(s.get(), 1, run);
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    HistoryStepRecord r;
    auto* bytes = reinterpret_cast<unsigned char*>(&r);
    for (size_t i = 0; i < t.fields.size(); ++i)
      ReadField(s.get(), static_cast<int>(i), t.fields[i], bytes + t.fields[i].offset);
    out.push_back(r);
  }
  const int sys = rc == SQLITE_DONE ? 0 : sqlite3_system_errno(store.db);
  sqlite3_reset(s.get());
  if (rc != SQLITE_DONE) store.FailSqlite("ERROR IN NEXT", rc, f.layout.file_name, sys);
  return out;
}

}  // namespace tolva
