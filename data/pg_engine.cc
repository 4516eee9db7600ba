// The PostgreSQL engine behind the SQL seam.
#include "data/pg_engine.h"

#include <endian.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/error_codes.h"

namespace tolva {
namespace {

// The types of the values our tables hold (pg_type's fixed numbers).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700,
              kFloat8 = 701;

// The statement's text with its `?` marks numbered as the server wants
// them; *n the number of marks.
std::string Numbered(const std::string& sql, int* n) {
  std::string out;
  *n = 0;
  for (char c : sql) {
    if (c == '?')
      out += "$" + std::to_string(++*n);
    else
      out += c;
  }
  return out;
}

int64_t BigEndian(const char* p, int n) {
  switch (n) {
    case 1: return static_cast<unsigned char>(p[0]);
    case 2: {
      uint16_t v;
      std::memcpy(&v, p, 2);
      return static_cast<int16_t>(be16toh(v));
    }
    case 4: {
      uint32_t v;
      std::memcpy(&v, p, 4);
      return static_cast<int32_t>(be32toh(v));
    }
    case 8: {
      uint64_t v;
      std::memcpy(&v, p, 8);
      return static_cast<int64_t>(be64toh(v));
    }
  }
  return 0;
}

double Float8(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  v = be64toh(v);
  double d;
  std::memcpy(&d, &v, 8);
  return d;
}

void QuietNotices(void*, const char*) {}

}  // namespace

std::string PgMessageLine(const char* message) {
  std::string m = message ? message : "";
  if (auto nl = m.find('\n'); nl != std::string::npos) m.resize(nl);
  for (const char* prefix : {"ERROR:  ", "FATAL:  "})
    if (m.rfind(prefix, 0) == 0) m.erase(0, std::strlen(prefix));
  return m.empty() ? "the database server gave no reason" : m;
}

// --- The statement --------------------------------------------------------

PgStatement::PgStatement(PgConnection& c, std::string name, std::string text, int params,
                         Kind kind)
    : c_(c), name_(std::move(name)), text_(std::move(text)), session_(c.session_), kind_(kind),
      values_(params), null_(params, 1), formats_(params, 0) {}

PgStatement::~PgStatement() {
  if (res_) Pq().PQclear(res_);
  // The server keeps it until the connection ends; the connection drops it
  // at its next prepare.
  // (One of a session since lost went with it.)
  if (auto dropped = dropped_.lock())
    if (session_ == c_.session_) dropped->push_back(name_);
}

void PgStatement::BindBytes(int i, const char* p, int n, int format) {
  values_[i - 1].assign(p, static_cast<size_t>(n));
  null_[i - 1] = 0;
  formats_[i - 1] = format;
}

void PgStatement::BindText(int i, std::string text) {
  values_[i - 1] = std::move(text);
  null_[i - 1] = 0;
  formats_[i - 1] = 0;
}

void PgStatement::BindBlob(int i, const void* p, int n) {
  BindBytes(i, static_cast<const char*>(p), n, 1);
}

void PgStatement::BindDouble(int i, double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.17g", v);
  BindText(i, text);
}

void PgStatement::BindNull(int i) { null_[i - 1] = 1; }

void PgStatement::BindColumnOf(int i, SqlStatement& from, int column) {
  auto& f = static_cast<PgStatement&>(from);
  if (Pq().PQgetisnull(f.res_, f.row_, column)) return BindNull(i);
  // The same column's type on both sides: its binary value passes as it is.
  BindBytes(i, Pq().PQgetvalue(f.res_, f.row_, column), Pq().PQgetlength(f.res_, f.row_, column), 1);
}

void PgStatement::MakeScan(std::unique_ptr<PgStatement> next, std::vector<int> key_columns) {
  next_ = std::move(next);
  key_columns_ = std::move(key_columns);
}

void PgStatement::Reset() {
  if (res_) Pq().PQclear(res_);
  res_ = nullptr;
  row_ = -1;
  rows_ = 0;
}

// Runs the statement (or, reading on, `next_`) with its parameters.
SqlResult PgStatement::Run() {
  if (c_.fallen_) return SqlResult::kFailed;
  if (kind_ != Kind::kRead && !c_.InTransaction()) return RunAlone();
  bool lost_outside = false;
  const SqlResult r = RunOnce(&lost_outside);
  if (!lost_outside || !c_.Revive()) return r;
  return RunOnce(&lost_outside);
}

// `*lost_outside`: the connection was lost outside any transaction (and
// outside a snapshot), so that the run may be made again on a new one.
SqlResult PgStatement::RunOnce(bool* lost_outside) {
  PgStatement& s = reading_ ? *reading_ : *this;
  const bool outside = !c_.snapshot_ && !c_.InTransaction();
  if (s.session_ != c_.session_) {
    PGresult* p = Pq().PQprepare(c_.pg_, s.name_.c_str(), s.text_.c_str(),
                                 static_cast<int>(s.values_.size()), nullptr);
    const bool ok = Pq().PQresultStatus(p) == PGRES_COMMAND_OK;
    const SqlResult failed = ok ? SqlResult::kOk : c_.Failed(p);
    Pq().PQclear(p);
    if (!ok) {
      *lost_outside = outside && c_.failure_.lost;
      return failed;
    }
    s.session_ = c_.session_;
  }
  const int n = static_cast<int>(s.values_.size());
  std::vector<const char*> values(n);
  std::vector<int> lengths(n);
  for (int i = 0; i < n; ++i) {
    values[i] = s.null_[i] ? nullptr : s.values_[i].data();
    lengths[i] = static_cast<int>(s.values_[i].size());
  }
  const bool saved = kind_ == Kind::kUpdate && !c_.lone_ && c_.InTransaction();
  PGresult* r = nullptr;
  if (saved) {
    r = c_.InSavepoint(s.name_.c_str(), n, values.data(), lengths.data(), s.formats_.data());
    if (r == nullptr) return SqlResult::kFailed;
  } else {
    r = Pq().PQexecPrepared(c_.pg_, s.name_.c_str(), n, values.data(), lengths.data(),
                            s.formats_.data(), 1);
  }
  const ExecStatusType status = Pq().PQresultStatus(r);
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    const char* state = Pq().PQresultErrorField(r, PG_DIAG_SQLSTATE);
    if (saved && state && std::strcmp(state, "23505") == 0) {
      c_.Failed(r, /*keep_transaction=*/true);
      Pq().PQclear(r);
      if (c_.Exec("ROLLBACK TO SAVEPOINT \"TOLVA_WRITE\"") != SqlResult::kOk)
        return SqlResult::kFailed;
      return SqlResult::kDuplicate;
    }
    const SqlResult failed = c_.Failed(r);
    Pq().PQclear(r);
    *lost_outside = outside && c_.failure_.lost;
    return failed;
  }
  if (res_) Pq().PQclear(res_);
  res_ = r;
  rows_ = Pq().PQntuples(r);
  row_ = -1;
  const char* tuples = Pq().PQcmdTuples(r);
  changes_ = tuples && *tuples ? std::atoll(tuples) : 0;
  if (kind_ == Kind::kInsert) {
    if (rows_ == 0) return SqlResult::kDuplicate;
    inserted_ = BigEndian(Pq().PQgetvalue(r, rows_ - 1, 0), Pq().PQgetlength(r, rows_ - 1, 0));
  }
  return SqlResult::kOk;
}

// A write outside any transaction: one of its own, under the writers' lock.
SqlResult PgStatement::RunAlone() {
  const SqlResult begun = c_.Begin(true, 0);
  if (begun != SqlResult::kOk) return begun;
  c_.lone_ = true;
  SqlResult r = Run();
  c_.lone_ = false;
  if (r == SqlResult::kOk || r == SqlResult::kDuplicate) {
    const SqlResult ended = r == SqlResult::kOk ? c_.Commit() : c_.Rollback();
    if (ended != SqlResult::kOk) r = ended;
  } else {
    c_.Rollback();
  }
  return r;
}

SqlResult PgStatement::Step() {
  if (!res_) {
    reading_ = nullptr;
    if (next_) {
      batch_ = PgConnection::kFirstBatch;
      BindText(static_cast<int>(values_.size()), std::to_string(batch_));
    }
    const SqlResult r = Run();
    if (r != SqlResult::kOk) return r;
    if (kind_ != Kind::kRead) return SqlResult::kDone;
  }
  if (++row_ < rows_) return SqlResult::kRow;
  if (!next_ || rows_ < batch_) return SqlResult::kDone;
  // A whole batch: the next starts after its last row.
  PgStatement& n = *next_;
  const int last = rows_ - 1;
  for (size_t i = 0; i < key_columns_.size(); ++i) {
    const int c = key_columns_[i];
    n.BindBytes(static_cast<int>(i) + 1, Pq().PQgetvalue(res_, last, c), Pq().PQgetlength(res_, last, c), 1);
  }
  batch_ = std::min(batch_ * 2, PgConnection::kMaxBatch);
  n.BindText(static_cast<int>(n.values_.size()), std::to_string(batch_));
  reading_ = &n;
  const SqlResult r = Run();
  if (r != SqlResult::kOk) return r;
  return ++row_ < rows_ ? SqlResult::kRow : SqlResult::kDone;
}

SqlType PgStatement::Type(int i) {
  if (Pq().PQgetisnull(res_, row_, i)) return SqlType::kNull;
  switch (Pq().PQftype(res_, i)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kBool: return SqlType::kInteger;
    case kFloat4:
    case kFloat8: return SqlType::kReal;
    case kBytea: return SqlType::kBlob;
    default: return SqlType::kText;
  }
}

int64_t PgStatement::ColumnInt64(int i) {
  if (Pq().PQgetisnull(res_, row_, i)) return 0;
  const char* p = Pq().PQgetvalue(res_, row_, i);
  const Oid t = Pq().PQftype(res_, i);
  if (t == kFloat8) return static_cast<int64_t>(Float8(p));
  if (t == kInt2 || t == kInt4 || t == kInt8 || t == kBool)
    return BigEndian(p, Pq().PQgetlength(res_, row_, i));
  return 0;
}

double PgStatement::ColumnDouble(int i) {
  if (Pq().PQgetisnull(res_, row_, i)) return 0;
  if (Pq().PQftype(res_, i) == kFloat8) return Float8(Pq().PQgetvalue(res_, row_, i));
  return static_cast<double>(ColumnInt64(i));
}

std::string_view PgStatement::ColumnBlob(int i) {
  return {Pq().PQgetvalue(res_, row_, i), static_cast<size_t>(Pq().PQgetlength(res_, row_, i))};
}

void PgStatement::ReadField(int i, const FieldDef& f, unsigned char* p) {
  switch (f.kind) {
    case FieldKind::kString: {
      const int n = std::min(Pq().PQgetlength(res_, row_, i), f.width);
      if (n > 0) std::memcpy(p, Pq().PQgetvalue(res_, row_, i), static_cast<size_t>(n));
      if (n < f.width) std::memset(p + n, ' ', static_cast<size_t>(f.width - n));
      break;
    }
    case FieldKind::kInt32: {
      const int32_t v = static_cast<int32_t>(ColumnInt64(i));
      std::memcpy(p, &v, sizeof v);
      break;
    }
    case FieldKind::kInt64: {
      const int64_t v = ColumnInt64(i);
      std::memcpy(p, &v, sizeof v);
      break;
    }
    case FieldKind::kReal: {
      const double v = ColumnDouble(i);
      std::memcpy(p, &v, sizeof v);
      break;
    }
  }
}

int64_t PgStatement::ReadRow(const FieldDef* defs, const std::vector<int>& which,
                             unsigned char* record) {
  for (size_t i = 0; i < which.size(); ++i) {
    const FieldDef& f = defs[which[i]];
    ReadField(static_cast<int>(i) + 1, f, record + f.offset);
  }
  return ColumnInt64(0);
}

// --- The connection -------------------------------------------------------

std::unique_ptr<PgConnection> PgConnection::Connect(const std::string& conninfo,
                                                    std::string* error) {
  if (LoadLibpq(error) == nullptr) return nullptr;
  // Read first, so that a string libpq cannot read is refused without its
  // message, which would quote the string (and the password in it).
  char* parse_error = nullptr;
  PQconninfoOption* options = Pq().PQconninfoParse(conninfo.c_str(), &parse_error);
  Pq().PQfreemem(parse_error);
  if (options == nullptr) {
    *error = "the database's connection string cannot be read";
    return nullptr;
  }
  Pq().PQconninfoFree(options);
  PGconn* pg = Pq().PQconnectdb(conninfo.c_str());
  if (pg == nullptr) {
    *error = "no memory for the database connection";
    return nullptr;
  }
  if (Pq().PQstatus(pg) != CONNECTION_OK) {
    *error = PgMessageLine(Pq().PQerrorMessage(pg));
    Pq().PQfinish(pg);
    return nullptr;
  }
  Pq().PQsetNoticeProcessor(pg, QuietNotices, nullptr);
  auto c = std::unique_ptr<PgConnection>(new PgConnection(pg));
  if (c->Exec("SET client_min_messages = warning") != SqlResult::kOk) {
    *error = c->failure_.text;
    return nullptr;
  }
  return c;
}

PgConnection::~PgConnection() { Pq().PQfinish(pg_); }

SqlResult PgConnection::Failed(PGresult* res, bool keep_transaction) {
  const char* state = res ? Pq().PQresultErrorField(res, PG_DIAG_SQLSTATE) : nullptr;
  const std::string code = state ? state : "";
  failure_.os_code = 0;
  failure_.text = PgMessageLine(res ? Pq().PQresultErrorMessage(res) : Pq().PQerrorMessage(pg_));
  // 08: the connection failed; 57P01-57P03: the server is shutting down or
  // ended this connection (an administrator's command).
  failure_.lost = Pq().PQstatus(pg_) != CONNECTION_OK || code.rfind("08", 0) == 0 ||
                  code.rfind("57P0", 0) == 0;
  if (failure_.lost) failure_.text = "the database cannot be reached: " + failure_.text;
  SqlResult r = SqlResult::kFailed;
  failure_.code = kErrFileSystem;
  if (code == "23505") {
    r = SqlResult::kDuplicate;
    failure_.code = kErrDuplicateKey;
  } else if (code == "55P03" || code == "40P01" || code == "40001") {
    r = SqlResult::kBusy;
    failure_.code = kErrAccessDenied;
  } else if (code == "53100") {
    failure_.code = kErrDiskFull;
  } else if (code == "42501") {
    failure_.code = kErrAccessDenied;
  }
  last_ = r;
  // The server ended the transaction: taken back here at once (a
  // snapshot's simply ends).
  if (!keep_transaction && Pq().PQtransactionStatus(pg_) == PQTRANS_INERROR) {
    Pq().PQclear(Pq().PQexec(pg_, "ROLLBACK"));
    fallen_ = !snapshot_;
    snapshot_ = false;
  }
  return r;
}

SqlResult PgConnection::Exec(const std::string& sql) {
  PGresult* r = Pq().PQexec(pg_, sql.c_str());
  const ExecStatusType status = Pq().PQresultStatus(r);
  SqlResult out = SqlResult::kOk;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) out = Failed(r);
  Pq().PQclear(r);
  return out;
}

PGresult* PgConnection::Query(const std::string& sql, const std::vector<std::string>& params) {
  int n = 0;
  const std::string text = Numbered(sql, &n);
  std::vector<const char*> values;
  for (const auto& p : params) values.push_back(p.c_str());
  PGresult* r = Pq().PQexecParams(pg_, text.c_str(), static_cast<int>(values.size()), nullptr,
                             values.data(), nullptr, nullptr, 0);
  const ExecStatusType status = Pq().PQresultStatus(r);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return r;
  Failed(r);
  Pq().PQclear(r);
  return nullptr;
}

// The savepoint, the statement and the savepoint's release sent together
// and answered in one round trip (libpq's pipeline), not three. A refused
// statement leaves the release unrun (the pipeline skips what follows a
// failure) and the transaction at its savepoint for the caller to roll
// back to.
PGresult* PgConnection::InSavepoint(const char* name, int n, const char* const* values,
                                    const int* lengths, const int* formats) {
  const Libpq& pq = Pq();
  bool sent = pq.PQenterPipelineMode(pg_) == 1;
  sent = sent && pq.PQsendQueryParams(pg_, "SAVEPOINT \"TOLVA_WRITE\"", 0, nullptr, nullptr,
                                      nullptr, nullptr, 0) == 1;
  sent = sent && pq.PQsendQueryPrepared(pg_, name, n, values, lengths, formats, 1) == 1;
  sent = sent && pq.PQsendQueryParams(pg_, "RELEASE SAVEPOINT \"TOLVA_WRITE\"", 0, nullptr,
                                      nullptr, nullptr, nullptr, 0) == 1;
  sent = sent && pq.PQpipelineSync(pg_) == 1;
  // Each query's result and its end (a null), then the sync's.
  PGresult* results[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; sent && i < 3; ++i) {
    results[i] = pq.PQgetResult(pg_);
    if (results[i] == nullptr) sent = false;
    while (PGresult* extra = results[i] ? pq.PQgetResult(pg_) : nullptr) pq.PQclear(extra);
  }
  if (sent) {
    PGresult* sync = pq.PQgetResult(pg_);
    sent = sync != nullptr && pq.PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    pq.PQclear(sync);
  }
  pq.PQexitPipelineMode(pg_);
  const ExecStatusType first = results[0] ? pq.PQresultStatus(results[0]) : PGRES_FATAL_ERROR;
  const ExecStatusType last = results[2] ? pq.PQresultStatus(results[2]) : PGRES_FATAL_ERROR;
  PGresult* out = nullptr;
  if (!sent) {
    Failed(nullptr);
  } else if (first != PGRES_COMMAND_OK) {
    Failed(results[0]);
  } else if (last != PGRES_COMMAND_OK && last != PGRES_PIPELINE_ABORTED) {
    Failed(results[2]);
  } else {
    out = results[1];  // the statement's own answer, refused or not
    results[1] = nullptr;
  }
  for (PGresult* r : results) pq.PQclear(r);
  return out;
}

std::unique_ptr<PgStatement> PgConnection::PrepareOne(const std::string& sql) {
  if (!dropped_->empty()) {
    std::string drop;
    for (const auto& name : *dropped_) drop += "DEALLOCATE \"" + name + "\"; ";
    dropped_->clear();
    Pq().PQclear(Pq().PQexec(pg_, drop.c_str()));
  }
  int n = 0;
  std::string text = Numbered(sql, &n);
  PgStatement::Kind kind = PgStatement::Kind::kRead;
  if (sql.rfind("INSERT", 0) == 0) {
    kind = PgStatement::Kind::kInsert;
    text += " ON CONFLICT DO NOTHING RETURNING \"RECNO\"";
  } else if (sql.rfind("UPDATE", 0) == 0) {
    kind = PgStatement::Kind::kUpdate;
  } else if (sql.rfind("DELETE", 0) == 0) {
    kind = PgStatement::Kind::kDelete;
  }
  const std::string name = "tolva" + std::to_string(++serial_);
  const bool outside = !snapshot_ && !InTransaction();
  PGresult* r = Pq().PQprepare(pg_, name.c_str(), text.c_str(), n, nullptr);
  bool ok = Pq().PQresultStatus(r) == PGRES_COMMAND_OK;
  if (!ok) Failed(r);
  Pq().PQclear(r);
  if (!ok && outside && failure_.lost && Revive()) {  // made again, once
    r = Pq().PQprepare(pg_, name.c_str(), text.c_str(), n, nullptr);
    ok = Pq().PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) Failed(r);
    Pq().PQclear(r);
  }
  if (!ok) return nullptr;
  auto s = std::make_unique<PgStatement>(*this, name, text, n, kind);
  s->dropped_ = dropped_;
  return s;
}

std::unique_ptr<SqlStatement> PgConnection::Prepare(const std::string& sql) {
  return PrepareOne(sql);
}

std::unique_ptr<SqlStatement> PgConnection::PrepareScan(const ScanSql& scan) {
  auto first = PrepareOne(scan.Text() + " LIMIT ?");
  if (!first) return nullptr;
  ScanSql on = scan;
  on.from_point = true;
  auto next = PrepareOne(on.Text() + " LIMIT ?");
  if (!next) return nullptr;
  first->MakeScan(std::move(next), scan.key_columns);
  return first;
}

// Every transaction that may write holds the database's writer lock (a
// transaction-level advisory lock), as a unit over the files holds their
// write locks: saves are checked one at a time, never between another's
// read and write.
bool PgConnection::Revive() {
  Pq().PQreset(pg_);
  if (Pq().PQstatus(pg_) != CONNECTION_OK) {
    Failed(nullptr);
    return false;
  }
  ++session_;
  dropped_->clear();  // the old session's statements went with it
  fallen_ = snapshot_ = false;
  return Exec("SET client_min_messages = warning") == SqlResult::kOk;
}

SqlResult PgConnection::Begin(bool /*write*/, int wait_ms) {
  EndSnapshot();
  fallen_ = false;
  // Nothing is done yet: a connection lost meanwhile is made again.
  if (Exec("BEGIN") != SqlResult::kOk &&
      !(failure_.lost && Revive() && Exec("BEGIN") == SqlResult::kOk))
    return SqlResult::kFailed;
  const int ms = wait_ms > 0 ? wait_ms : 10 * 60 * 1000;
  PGresult* lock = nullptr;
  if (Exec("SET LOCAL lock_timeout = " + std::to_string(ms)) == SqlResult::kOk)
    lock = Query("SELECT pg_advisory_xact_lock(?)", {std::to_string(kWriterLock)});
  if (lock == nullptr) {  // the failure took the transaction back
    fallen_ = false;
    if (InTransaction()) Pq().PQclear(Pq().PQexec(pg_, "ROLLBACK"));
    return last_ == SqlResult::kBusy ? SqlResult::kBusy : SqlResult::kFailed;
  }
  Pq().PQclear(lock);
  return Exec("SET LOCAL lock_timeout = 0");
}

SqlResult PgConnection::Commit() {
  if (fallen_) {
    fallen_ = false;
    return SqlResult::kFailed;
  }
  return Exec("COMMIT");
}

SqlResult PgConnection::Rollback() {
  fallen_ = false;
  if (!InTransaction()) return SqlResult::kOk;
  return Exec("ROLLBACK");
}

// A snapshot reads in a transaction at the isolation that keeps one state
// for all its statements; read only, so that a write that slipped past
// EndSnapshot fails rather than waits in it uncommitted.
SqlResult PgConnection::BeginSnapshot() {
  if (snapshot_ || InTransaction()) return SqlResult::kOk;
  const SqlResult r = Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
  snapshot_ = r == SqlResult::kOk;
  return r;
}

void PgConnection::EndSnapshot() {
  if (!snapshot_) return;
  snapshot_ = false;
  if (Pq().PQtransactionStatus(pg_) != PQTRANS_IDLE) Pq().PQclear(Pq().PQexec(pg_, "COMMIT"));
}

// A fallen transaction is still the caller's to end.
bool PgConnection::InTransaction() {
  if (snapshot_) return false;
  if (fallen_) return true;
  const PGTransactionStatusType t = Pq().PQtransactionStatus(pg_);
  return t == PQTRANS_INTRANS || t == PQTRANS_INERROR || t == PQTRANS_ACTIVE;
}

}  // namespace tolva
