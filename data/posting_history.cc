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

// Reads and writes posting runs and their steps, and checks stored steps against the layout. The
// run methods share one buffer, run_, which their reads fill and their writes are taken from, so a
// call can overwrite what an earlier one left there. AddApplied and Applied build their SQL from
// the side table's fields and keep the prepared statements here, tied to one connection serial.
// When the store's serial differs, the whole set is dropped and each statement is prepared again
// when next needed. StepFaults prepares a statement of its own on each call.
struct PostingHistory::Steps {
  int serial = -1;  // the connection the statements were prepared on
  Prepared insert, of_run, of_all;
};

PostingHistory::PostingHistory(DataStore& files)
    : files_(files), steps_(std::make_unique<Steps>()) {}

PostingHistory::~PostingHistory() = default;

namespace {

const SideTable& AppliedTable() { return LayoutOf(FileId::kHistory).side_tables[0]; }

// What is wrong with column `i` as a value of `f`; "" when nothing is.
std::string ValueFault(SqlStatement* s, int i, const FieldDef& f) {
  const SqlType type = s->Type(i);
  if (type == SqlType::kNull) return "has no value";
  switch (f.kind) {
    case FieldKind::kString: {
      if (type != SqlType::kBlob && type != SqlType::kText) return "is not a string";
      // Strings must have the field's full width: 4 bytes in a field of width 5 give "is 4 bytes
      // long, not 5".
      const size_t n = s->ColumnBlob(i).size();
      return n == static_cast<size_t>(f.width)
                 ? ""
                 : "is " + std::to_string(n) + " bytes long, not " + std::to_string(f.width);
    }
    case FieldKind::kInt32:
    case FieldKind::kInt64: {
      if (type != SqlType::kInteger) return "is not a whole number";
      const int64_t v = s->ColumnInt64(i);
      // A 64-bit field takes whatever the column holds; 2147483648 in a 32-bit field is reported,
      // being one above INT32_MAX.
      const bool fits = f.kind == FieldKind::kInt64 || (v >= INT32_MIN && v <= INT32_MAX);
      return fits ? "" : std::to_string(v) + " is beyond the field";
    }
    // A whole number passes too, since it can be read as a real.
    case FieldKind::kReal:
      return type == SqlType::kReal || type == SqlType::kInteger ? "" : "is not a number";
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
  Prepared s;
  // A statement that cannot be prepared is returned as the single fault text instead of being
  // raised as an error.
  if (!s.Prepare(*store.conn, "SELECT " + cols + " FROM " + QuotedName(f.schema) + "." +
                                  QuotedName(t.table) + " WHERE \"RUN\" = ? ORDER BY \"SEQ\""))
    return {"the steps cannot be read: " + store.conn->LastFailure().text};
  s->BindInt32(1, run);
  while (s->Step() == SqlResult::kRow) {
    const std::string step =
        "step " + (s->Type(0) == SqlType::kInteger ? std::to_string(s->ColumnInt64(0))
                                                    : std::string("without a number"));
    for (size_t i = 0; i < t.fields.size(); ++i) {
      // Column 0 is SEQ, selected to name the step, so field i stands in column i + 1.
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
  // In run order, the first step back from the end lands on the highest run number.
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
  // The key is looked up from the buffer, so run_ is cleared and given the wanted number first.
  // When there is no such run, *out is left as it was.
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
  // GetByKey has just read the stored record over run_, so the new values are copied in again;
  // without this, Put would write the old ones back. For the same reason `run` must not refer to
  // run_buffer() itself.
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
  // The serial alone is not enough: Applied may have set it for this connection without preparing
  // the insert.
  if (steps_->serial != store.serial || !steps_->insert) {
    std::string names, marks;
    // Names and marks grow in one loop, so the nth mark belongs to the nth column; three fields
    // give "?, ?, ?".
    for (size_t i = 0; i < t.fields.size(); ++i) {
      names += (i ? ", " : "") + QuotedName(t.fields[i].name);
      marks += i ? ", ?" : "?";
    }
    *steps_ = Steps{};
    steps_->serial = store.serial;
    f.Prepare(steps_->insert, "INSERT INTO " + QuotedName(f.schema) + "." +
                                  QuotedName(t.table) + " (" + names + ") VALUES (" + marks + ")");
  }
  auto* bytes = reinterpret_cast<const unsigned char*>(&step);
  // Parameters count from 1, so field 0 goes to parameter 1; its bytes are found by the layout's
  // offset into the step record.
  for (size_t i = 0; i < t.fields.size(); ++i)
    steps_->insert->BindField(static_cast<int>(i) + 1, t.fields[i], bytes + t.fields[i].offset);
  f.StepWrite(steps_->insert);
}

std::vector<HistoryStepRecord> PostingHistory::Applied(int32_t run) {
  std::vector<HistoryStepRecord> out;
  DataStore::Impl& store = *files_.impl_;
  RecordFile::Impl& f = store.F(FileId::kHistory);
  f.Start("ERROR IN NEXT");
  if (!f.open) return out;
  const SideTable& t = AppliedTable();
  if (steps_->serial != store.serial) {
    *steps_ = Steps{};
    steps_->serial = store.serial;
  }
  // The two selects differ in their WHERE clause, so each has its own slot; a `run` of 0 or below
  // picks the one over every run.
  Prepared& s = run > 0 ? steps_->of_run : steps_->of_all;
  if (!s) {
    std::string cols;
    for (size_t i = 0; i < t.fields.size(); ++i)
      cols += (i ? ", " : "") + QuotedName(t.fields[i].name);
    f.Prepare(s, "SELECT " + cols + " FROM " + QuotedName(f.schema) + "." + QuotedName(t.table) +
                     std::string(run > 0 ? " WHERE \"RUN\" = ?" : "") +
                     " ORDER BY \"RUN\", \"SEQ\"");
  }
  if (run > 0) s->BindInt32(1, run);
  SqlResult rc;
  while ((rc = s->Step()) == SqlResult::kRow) {
    HistoryStepRecord r;
    auto* bytes = reinterpret_cast<unsigned char*>(&r);
    // Result columns count from 0, unlike parameters, so here field i is column i.
    for (size_t i = 0; i < t.fields.size(); ++i)
      s->ReadField(static_cast<int>(i), t.fields[i], bytes + t.fields[i].offset);
    out.push_back(r);
  }
  // The statement is kept for later calls, so it is reset even when the read failed; rc already
  // holds the outcome.
  s->Reset();
  // Only kDone means that the rows ran out. Any other end is raised as a failure, so a list cut
  // short is not returned as complete.
  if (rc != SqlResult::kDone) store.FailEngine("ERROR IN NEXT", f.layout.file_name);
  return out;
}

}  // namespace tolva
