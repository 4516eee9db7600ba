// Bulk loading on the server: COPY ... FROM STDIN in text format, the rows
// gathered into chunks of about a quarter of a megabyte, each sent with one
// call, so that a million rows cost a few thousand writes to the socket
// rather than a million round trips. Numbers go as their decimal text (the
// server reads them as the column's own type), strings as bytea's hex form.
#include <cstdio>
#include <memory>
#include <string>

#include "data/pg_engine.h"

namespace tolva {
namespace {

class PgCopyIn final : public SqlBulkLoad {
 public:
  explicit PgCopyIn(PgConnection& c) : c_(c) { chunk_.reserve(kChunk + 4096); }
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
    return chunk_.size() < kChunk || Send();
  }
  bool Finish() override {
    if (!Send()) return false;
    return End(nullptr);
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
  std::string chunk_;
  bool first_ = true;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<SqlBulkLoad> PgConnection::BulkLoad(const std::string& table,
                                                    const std::string& columns) {
  PGresult* r = Pq().PQexec(pg_, ("COPY " + table + " (" + columns + ") FROM STDIN").c_str());
  const bool started = Pq().PQresultStatus(r) == PGRES_COPY_IN;
  if (!started) Failed(r);
  Pq().PQclear(r);
  if (!started) return nullptr;
  return std::make_unique<PgCopyIn>(*this);
}

}  // namespace tolva
