/*
 * Claims the database for one program alone, or for several sharing it, by asking the server for
 * an advisory lock again and again until it is given or the time is up. Locks and the published
 * program name belong to a server session, so both go through one connection, opened at first need
 * and then kept. Acquire publishes the name before it tries the lock, so that a program turned
 * away can read who holds it. The flag and count in Impl mirror what the session holds, and
 * Release works from them.
 */
#include "data/pg_folder_lock.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "data/pg_engine.h"

namespace tolva {
namespace {

// The claim's advisory lock: "TOLC".
constexpr const char* kClaimKey = "1414483011";
// While only saves share the claim, an exclusive one asks again this long.
constexpr auto kSavesWait = std::chrono::minutes(10);
constexpr auto kPause = std::chrono::milliseconds(20);

}  // namespace

struct DatabaseFolderLock::Impl {
  std::string conninfo;
  std::unique_ptr<PgConnection> pg;
  std::string reason;
  bool exclusive = false;
  // Shared locks taken and not yet given back; the server counts repeated ones too, so each needs
  // its own unlock.
  int shared = 0;

  bool Connected() {
    if (pg) return true;
    pg = PgConnection::Connect(conninfo, &reason);
    return pg != nullptr;
  }
  // The first column of the first row of `sql` as text; "" when it failed.
  std::string One(const std::string& sql, const std::vector<std::string>& params = {}) {
    // Needs an open connection, so callers go through Connected first.
    PGresult* r = pg->Query(sql, params);
    if (r == nullptr) return "";
    // Copied into a string here, because the text belongs to the result and goes with PQclear.
    std::string v = Pq().PQntuples(r) > 0 ? Pq().PQgetvalue(r, 0, 0) : "";
    Pq().PQclear(r);
    return v;
  }
  FolderLockResult Unavailable() {
    FolderLockResult r;
    r.state = FolderLockResult::State::kUnavailable;
    r.error = EIO;
    return r;
  }
  // The program holding the claim exclusively, as its line says.
  FolderLockResult Holder() {
    FolderLockResult r;
    r.state = FolderLockResult::State::kHeldElsewhere;
    // The server splits a bigint key into two halves, classid the high and objid the low, which
    // the query joins again. Shared claims show as ShareLock and are not matched, so the pid stays
    // 0 and the text empty for them.
    const std::string name = One(
        "SELECT a.application_name FROM pg_catalog.pg_locks l JOIN pg_catalog.pg_stat_activity a "
        "ON a.pid = l.pid WHERE l.locktype = 'advisory' AND l.granted AND l.mode = "
        "'ExclusiveLock' AND (l.classid::bigint << 32 | l.objid::bigint) = ?::bigint",
        {kClaimKey});
    // "tolva PID doing"
    if (name.rfind("tolva ", 0) == 0) {
      // For "tolva 4711 running" the number starts at 6 and atoi stops at the space at 10, leaving
      // "running" from 11.
      r.holder_pid = std::atoi(name.c_str() + 6);
      if (auto sp = name.find(' ', 6); sp != std::string::npos) r.holder_doing = name.substr(sp + 1);
    }
    return r;
  }
  // A failed query gives "" and so counts as a lock not got.
  bool Try(const char* function) {
    return One(std::string("SELECT pg_catalog.") + function + "(?::bigint)", {kClaimKey}) == "t";
  }
};

DatabaseFolderLock::DatabaseFolderLock(std::string conninfo) : impl_(std::make_unique<Impl>()) {
  impl_->conninfo = std::move(conninfo);
}

// Defined here because unique_ptr needs the complete Impl to delete it.
DatabaseFolderLock::~DatabaseFolderLock() = default;

bool DatabaseFolderLock::Connect(std::string* why) {
  if (impl_->Connected()) return true;
  *why = impl_->reason;
  return false;
}

FolderLockResult DatabaseFolderLock::Acquire(const std::string& dir, std::string_view doing,
                                             int wait_ms) {
  Impl& m = *impl_;
  if (!m.Connected()) return m.Unavailable();
  FolderLockResult held;
  held.state = FolderLockResult::State::kHeld;
  if (m.exclusive) return held;
  SetDoing(dir, doing);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (m.Try("pg_try_advisory_lock")) {
      m.exclusive = true;
      return held;
    }
    FolderLockResult other = m.Holder();
    const auto waited = std::chrono::steady_clock::now() - start;
    // Only saves share it: they are done in a moment.
    const bool saves_only = other.holder_pid == 0 && other.holder_doing.empty();
    // Tested after a try, so a wait_ms of 0 still asks once. With a named holder it then gives up
    // at once, while shared claims are waited out up to kSavesWait whatever wait_ms says.
    if (saves_only ? waited > kSavesWait : waited >= std::chrono::milliseconds(wait_ms))
      return other;
    std::this_thread::sleep_for(kPause);
  }
}

FolderLockResult DatabaseFolderLock::AcquireShared(const std::string&, int wait_ms) {
  Impl& m = *impl_;
  if (!m.Connected()) return m.Unavailable();
  FolderLockResult held;
  held.state = FolderLockResult::State::kHeld;
  // The exclusive claim already covers a save, so nothing is counted.
  if (m.exclusive) return held;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (m.Try("pg_try_advisory_lock_shared")) {
      ++m.shared;
      return held;
    }
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(wait_ms))
      return m.Holder();
    std::this_thread::sleep_for(kPause);
  }
}

void DatabaseFolderLock::Release(const std::string&) {
  Impl& m = *impl_;
  if (!m.pg) return;
  if (m.exclusive) {
    m.Try("pg_advisory_unlock");
    m.exclusive = false;
  }
  for (; m.shared > 0; --m.shared) m.Try("pg_advisory_unlock_shared");
}

void DatabaseFolderLock::SetDoing(const std::string&, std::string_view doing) {
  Impl& m = *impl_;
  if (!m.Connected()) return;
  std::string name = "tolva " + std::to_string(::getpid()) + " " + std::string(doing);
  // The pid stands before the text, so a cut shortens only what is being done.
  if (name.size() > 63) name.resize(63);  // the server's limit
  // The false makes the name last for the session, not just the transaction.
  m.One("SELECT pg_catalog.set_config('application_name', ?, false)", {name});
}

std::vector<FolderWorker> DatabaseFolderLock::Workers(const std::string&) {
  std::vector<FolderWorker> out;
  Impl& m = *impl_;
  if (!m.Connected()) return out;
  PGresult* r = m.pg->Query(
      "SELECT a.application_name, a.usename, extract(epoch FROM a.backend_start)::bigint, "
      "EXISTS (SELECT 1 FROM pg_catalog.pg_locks l WHERE l.pid = a.pid AND l.locktype = "
      "'advisory' AND l.granted AND l.mode = 'ExclusiveLock' AND "
      "(l.classid::bigint << 32 | l.objid::bigint) = ?::bigint) "
      "FROM pg_catalog.pg_stat_activity a WHERE a.datname = pg_catalog.current_database() AND "
      "a.application_name LIKE 'tolva %' ORDER BY a.backend_start, a.pid",
      {kClaimKey});
  if (r == nullptr) return out;
  for (int i = 0; i < Pq().PQntuples(r); ++i) {
    const std::string name = Pq().PQgetvalue(r, i, 0);
    FolderWorker w;
    // The LIKE pattern ensures the six characters skipped here.
    w.pid = std::atoi(name.c_str() + 6);
    if (auto sp = name.find(' ', 6); sp != std::string::npos) w.doing = name.substr(sp + 1);
    w.user = Pq().PQgetvalue(r, i, 1);
    w.since = std::atoll(Pq().PQgetvalue(r, i, 2));
    w.exclusive = Pq().PQgetvalue(r, i, 3)[0] == 't';
    out.push_back(std::move(w));
  }
  Pq().PQclear(r);
  return out;
}

}  // namespace tolva
