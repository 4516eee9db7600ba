// Bulk loading on the server: COPY ... FROM STDIN in text format, the rows
// gathered into chunks of about a quarter of a megabyte, each sent with one
// call, so that a million rows cost a few thousand writes to the socket
// rather than a million round trips. Numbers go as their decimal text (the
// server reads them as the column's own type), strings as bytea's hex form.
//
// A file's table keeps its count in a table of its own by a trigger that
// runs for each row (data/pg_store.cc: "<table> COUNT", trigger "COUNT").
// A million updates of that one row inside one transaction each walk the
// row's versions the transaction left before, so the load turns the
// trigger off for its rows and adds their number to the count once, at the
// end, in the same transaction.
#include <cstdio>
#include <memory>
#include <string>

#include "data/pg_engine.h"

namespace tolva {
namespace {

class PgCopyIn final : public SqlBulkLoad {
 public:
  // `count`: the table's count table, quoted, when the load keeps it.
  PgCopyIn(PgConnection& c, std::string table, std::string count)
      : c_(c), table_(std::move(table)), count_(std::move(count)) {
    chunk_.reserve(kChunk + 4096);
  }
  ~PgCopyIn() override {
    if (!finished_) End("the load was left unfinished");
  }

  void AddNull() override { Field("\\N", 2); }
  void AddInt64(int64_t v) override {
    char b[24];
    Field(b, std::snprintf(b, sizeof b, "%lld", static_cast<long long>(v)));
  }
  void AddDouble(double v) override {
    char b[32];
    Field(b, std::snprintf(b, sizeof b, "%.17g", v));
  }
  void AddBlob(const void* p, int n) override {
    static constexpr char kHex[] = "0123456789abcdef";
    Separate();
    chunk_ += "\\\\x";  // COPY's escape for one backslash, then bytea's hex
    const auto* b = static_cast<const unsigned char*>(p);
    for (int i = 0; i < n; ++i) {
      chunk_ += kHex[b[i] >> 4];
      chunk_ += kHex[b[i] & 15];
    }
  }
  bool EndRow() override {
    chunk_ += '\n';
    first_ = true;
    ++rows_;
    return chunk_.size() < kChunk || Send();
  }
  bool Finish() override {
    if (!Send() || !End(nullptr)) return false;
    if (count_.empty()) return true;
    return c_.Exec("UPDATE " + count_ + " SET \"RECORDS\" = \"RECORDS\" + " +
                   std::to_string(rows_)) == SqlResult::kOk &&
           c_.Exec("ALTER TABLE " + table_ + " ENABLE TRIGGER \"COUNT\"") == SqlResult::kOk;
  }

 private:
  static constexpr size_t kChunk = 1 << 18;

  void Separate() {
    if (!first_) chunk_ += '\t';
    first_ = false;
  }
  void Field(const char* p, int n) {
    Separate();
    chunk_.append(p, static_cast<size_t>(n));
  }
  bool Send() {
    if (chunk_.empty()) return true;
    const bool ok =
        Pq().PQputCopyData(c_.raw(), chunk_.data(), static_cast<int>(chunk_.size())) == 1;
    chunk_.clear();
    if (!ok) c_.Failed(nullptr);
    return ok;
  }
  // Ends the COPY (refused with `error` when not null); whether the server
  // took the rows.
  bool End(const char* error) {
    finished_ = true;
    if (Pq().PQputCopyEnd(c_.raw(), error) != 1) {
      c_.Failed(nullptr);
      return false;
    }
    bool ok = true;
    while (PGresult* r = Pq().PQgetResult(c_.raw())) {
      if (Pq().PQresultStatus(r) != PGRES_COMMAND_OK) {
        if (ok && error == nullptr) c_.Failed(r);
        ok = false;
      }
      Pq().PQclear(r);
    }
    return ok;
  }

  PgConnection& c_;
  std::string table_, count_;
  int64_t rows_ = 0;
  std::string chunk_;
  bool first_ = true;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<SqlBulkLoad> PgConnection::BulkLoad(const std::string& table,
                                                    const std::string& columns) {
  // "schema"."TABLE" -> "schema"."TABLE COUNT", where the table has one.
  std::string count;
  if (!table.empty() && table.back() == '"') {
    PGresult* has = Query("SELECT 1 FROM pg_trigger WHERE tgrelid = ?::regclass AND tgname = 'COUNT'",
                          {table});
    if (has == nullptr) return nullptr;
    if (Pq().PQntuples(has) == 1) count = table.substr(0, table.size() - 1) + " COUNT\"";
    Pq().PQclear(has);
  }
  if (!count.empty() && Exec("ALTER TABLE " + table + " DISABLE TRIGGER \"COUNT\"") != SqlResult::kOk)
    return nullptr;
  PGresult* r = Pq().PQexec(pg_, ("COPY " + table + " (" + columns + ") FROM STDIN").c_str());
  const bool started = Pq().PQresultStatus(r) == PGRES_COPY_IN;
  if (!started) Failed(r);
  Pq().PQclear(r);
  if (!started) return nullptr;
  return std::make_unique<PgCopyIn>(*this, table, count);
}

}  // namespace tolva
