// The folder beside a database on the benchmark's own server: the COPY
// baseline job and the server's table and targets.
#include "bench/tolva_bench_server.h"

#include <libpq-fe.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/tolva_bench_run.h"
#include "testing/pg_server.h"

namespace tolva::bench {
namespace {

// One statement; false (and why on stderr) when the server refused it.
bool Exec(PGconn* c, const std::string& sql, PGresult** kept = nullptr) {
  PGresult* r = PQexec(c, sql.c_str());
  const ExecStatusType st = PQresultStatus(r);
  // A command that returns no rows and a query that returns some end with different statuses, and
  // either one counts as success here.
  const bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
  if (!ok) std::fprintf(stderr, "copy baseline: %s: %s", sql.c_str(), PQerrorMessage(c));
  // A kept result passes to the caller, who must clear it. Otherwise it is freed here, and after a
  // failure `*kept` is left as it was.
  if (ok && kept != nullptr) *kept = r;
  else PQclear(r);
  return ok;
}

// PostgreSQL folds unquoted names to lower case, so a table stored as CHGES would not be found
// without the quotes.
std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Every row of `table` in COPY's binary format.
bool CopyOut(PGconn* c, const std::string& table, std::string* out) {
  if (PQresultStatus(PQexec(c, ("COPY " + table + " TO STDOUT (FORMAT binary)").c_str())) !=
      PGRES_COPY_OUT)
    return false;
  char* buf = nullptr;
  int n;
  // With 0 as its last argument the call waits for a whole row. It returns the row's length, then
  // -1 at the end of the data or -2 on an error, which is why n is tested again below.
  while ((n = PQgetCopyData(c, &buf, 0)) > 0) {
    out->append(buf, static_cast<size_t>(n));
    PQfreemem(buf);
  }
  // The -1 only ends the data; whether the COPY succeeded comes in this result. The results must
  // then be read until null before the connection takes another command.
  PGresult* r = PQgetResult(c);
  const bool ok = n == -1 && PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  while ((r = PQgetResult(c)) != nullptr) PQclear(r);
  return ok;
}

// Sends back unchanged the stream CopyOut collected, header and trailer included, so the target
// needs the same columns in the same order.
bool CopyIn(PGconn* c, const std::string& table, const std::string& rows) {
  PGresult* r = PQexec(c, ("COPY " + table + " FROM STDIN (FORMAT binary)").c_str());
  const bool started = PQresultStatus(r) == PGRES_COPY_IN;
  PQclear(r);
  if (!started) return false;
  constexpr size_t kChunk = 1 << 18;
  // Pieces need not end where a row ends: 600000 bytes go out as 262144, 262144 and 75712. The
  // small pieces also keep the length within the int that libpq takes.
  for (size_t at = 0; at < rows.size(); at += kChunk) {
    const size_t n = std::min(kChunk, rows.size() - at);
    if (PQputCopyData(c, rows.data() + at, static_cast<int>(n)) != 1) return false;
  }
  // A null message ends the copy normally. Rows the server rejects show up only in the result read
  // next.
  if (PQputCopyEnd(c, nullptr) != 1) return false;
  r = PQgetResult(c);
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  if (!ok) std::fprintf(stderr, "copy baseline: COPY %s: %s", table.c_str(), PQerrorMessage(c));
  PQclear(r);
  while ((r = PQgetResult(c)) != nullptr) PQclear(r);
  return ok;
}

}  // namespace

std::string BenchDatabase(std::string* why) { return testing::FreshDatabase(why); }

int CopyLoadJob(const JobArgs& a) {
  PGconn* c = PQconnectdb(a.database.c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    std::fprintf(stderr, "copy baseline: %s", PQerrorMessage(c));
    PQfinish(c);
    return 1;
  }
  // The tables and their indexes as the copy left them.
  PGresult* tables = nullptr;
  PGresult* indexes = nullptr;
  // The index definitions come back as SQL text, and changing the schema in it makes each one
  // build on the bulk table. Index names can stay the same because they are unique only within a
  // schema.
  if (!Exec(c, "SELECT tablename FROM pg_tables WHERE schemaname = 'tolva' ORDER BY 1", &tables) ||
      !Exec(c,
            "SELECT replace(indexdef, ' ON tolva.', ' ON bulk.') FROM pg_indexes "
            "WHERE schemaname = 'tolva'",
            &indexes)) {
    PQfinish(c);
    return 1;
  }
  // Keeps the notices of DROP SCHEMA, such as that the schema does not exist, off stderr.
  Exec(c, "SET client_min_messages = warning");
  std::vector<std::string> names, rows;
  int64_t bytes = 0;
  for (int i = 0; i < PQntuples(tables); ++i) {
    names.push_back(Quoted(PQgetvalue(tables, i, 0)));
    // rows[i] holds the whole content of names[i], so all the tables are in memory at once and
    // count in the peak memory reported.
    rows.emplace_back();
    if (!CopyOut(c, "tolva." + names.back(), &rows.back())) {
      std::fprintf(stderr, "copy baseline: COPY TO of %s failed: %s", names.back().c_str(),
                   PQerrorMessage(c));
      PQfinish(c);
      return 1;
    }
    bytes += static_cast<int64_t>(rows.back().size());
  }
  std::vector<double> seconds;
  bool ok = true;
  for (int rep = 0; rep < a.reps && ok; ++rep) {
    // Each repetition loads into new, empty tables. LIKE without INCLUDING INDEXES leaves the
    // indexes out, so building them falls within the timed part.
    ok = Exec(c, "DROP SCHEMA IF EXISTS bulk CASCADE") && Exec(c, "CREATE SCHEMA bulk");
    for (const std::string& t : names)
      ok = ok && Exec(c, "CREATE TABLE bulk." + t + " (LIKE tolva." + t + " INCLUDING DEFAULTS)");
    // As a restore does: the rows first, then the indexes (the primary
    // keys' among them).
    const Clock::time_point start = Clock::now();
    ok = ok && Exec(c, "BEGIN");
    for (size_t i = 0; i < names.size() && ok; ++i) ok = CopyIn(c, "bulk." + names[i], rows[i]);
    for (int i = 0; i < PQntuples(indexes) && ok; ++i) ok = Exec(c, PQgetvalue(indexes, i, 0));
    // The commit is inside the timing, since the load is not durable before it.
    ok = ok && Exec(c, "COMMIT");
    seconds.push_back(SecondsSince(start));
  }
  Exec(c, "DROP SCHEMA IF EXISTS bulk CASCADE");
  PQclear(tables);
  PQclear(indexes);
  PQfinish(c);
  if (!ok) return 1;
  Emit("seconds", Best(seconds));
  Emit("bytes", static_cast<double>(bytes));
  EmitPeakMemory();
  return 0;
}

void PrintServer(const ServerRun& s, const FolderFigures& f) {
  std::printf("\n  %-40s %10s %10s %7s\n", "on the server (Unix socket)", "database", "folder",
              "ratio");
  if (!s.ran) {
    std::printf("  %s\n", s.note.c_str());
    return;
  }
  auto line = [](const std::string& label, double ours, double theirs) {
    std::printf("  %-40s %10s %10s %7s\n", label.c_str(), Time(ours).c_str(), Time(theirs).c_str(),
                theirs > 0 ? Fixed(ours / theirs, 2, "x").c_str() : "");
  };
  line("CHGES PgDn (median)", s.table.Get("pgdn.median") / 1e6, f.pgdn_us / 1e6);
  line("SUMPRDPRNT", s.summary.Get("seconds"), f.summary_s);
  line("DETPRDPRNT", s.detailed.Get("seconds"), f.detailed_s);
  line("posting (APLYPMT)", s.posting.Get("seconds"), f.posting_s);
  // Here the folder column holds the COPY baseline. copy-to is timed as a whole process, the
  // baseline by the seconds its job reports.
  line("tolva copy-to (beside COPY FROM STDIN)", s.copy_to.seconds, s.copy_load.Get("seconds"));
}

int PrintServerTargets(int64_t items, const ServerRun& s, const FolderFigures& f) {
  if (!s.ran) return 0;
  // Smaller runs print their ratios without a verdict and add nothing to the count.
  const bool judged = items >= 1000000;
  int missed = 0;
  auto line = [&](const char* label, double ours, double theirs, double within) {
    const double ratio = ours / theirs;
    // The unrounded ratio is judged, so 3.004 against a limit of 3 is a miss although it prints as
    // 3.00x.
    const bool ok = ratio <= within;
    if (judged && !ok) ++missed;
    std::printf("  %-46s %15s %4s\n", label, Fixed(ratio, 2, "x").c_str(),
                !judged ? "" : ok ? "ok" : "MISS");
  };
  std::printf("\n=== the server's targets at %lld open items (judged at 1 million) ===\n",
              static_cast<long long>(items));
  line("PgDn on the server within 3x the folder's", s.table.Get("pgdn.median"), f.pgdn_us, 3);
  line("SUMPRDPRNT on the server within 2x", s.summary.Get("seconds"), f.summary_s, 2);
  line("DETPRDPRNT on the server within 2x", s.detailed.Get("seconds"), f.detailed_s, 2);
  line("posting on the server within 3x", s.posting.Get("seconds"), f.posting_s, 3);
  line("copy-to within 2x COPY bulk loading", s.copy_to.seconds, s.copy_load.Get("seconds"), 2);
  return missed;
}

}  // namespace tolva::bench
