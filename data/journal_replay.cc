#include "data/journal_replay.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "data/file_layout.h"
#include "data/folder_connection.h"
#include "data/journal.h"
#include "data/journal_image.h"
#include "data/store_impl.h"

namespace tolva {
namespace {

constexpr FileId kJournaled[] = {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY,
                                 FileId::CON};

int Slot(FileId id) { return static_cast<int>(id); }

bool FileOfName(std::string_view name, FileId* out) {
  for (FileId id : kJournaled)
    if (name == LayoutOf(id).file_name) {
      *out = id;
      return true;
    }
  return false;
}

std::string_view Column(sqlite3_stmt* s, int i) {
  const void* p = sqlite3_column_blob(s, i);
  return {static_cast<const char*>(p), static_cast<size_t>(p ? sqlite3_column_bytes(s, i) : 0)};
}

// How the record on file differs from the replay's: the first field that
// does, both ways.
std::string Difference(const FileLayout& l, std::string_view on_file, std::string_view replayed) {
  for (size_t i = 0; i < l.fields.size(); ++i) {
    const int f = static_cast<int>(i);
    const std::string_view a = FieldOfImage(l, on_file, f), b = FieldOfImage(l, replayed, f);
    if (a != b)
      return std::string(l.fields[i].name) + " is " + ReplayFieldText(l.fields[i], a) +
             ", the journal's " + ReplayFieldText(l.fields[i], b);
  }
  return "";
}

}  // namespace

std::string ReplayFieldText(const FieldDef& f, std::string_view bytes) {
  if (f.kind == FieldKind::kString) {
    while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
    return "\"" + std::string(bytes) + "\"";
  }
  if (bytes.size() != 8) return "?";
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  if (f.kind != FieldKind::kReal) return std::to_string(static_cast<int64_t>(v));
  double d;
  std::memcpy(&d, &v, sizeof d);
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", d);
  return text;
}

int64_t CompareWithReplay(sqlite3* db, const ReplayReport& report) {
  int64_t found = 0;
  auto say = [&](FileId id, std::string text, const ReplayDifference* d = nullptr) {
    ++found;
    report(id, std::move(text), d);
  };
  std::map<int32_t, std::string> replay[kFileCount];

  Statement changes;
  const std::string jnl = QuotedName(FolderConnection::Schema(FileId::JNL));
  if (changes.Prepare(db, "SELECT \"ENTRY\", \"SEQ\", \"FILE\", \"RECORD\", \"ACTION\", "
                          "\"BEFORE\", \"AFTER\" FROM " + jnl + ".\"CHANGES\" ORDER BY \"RECNO\"") !=
      SQLITE_OK) {
    say(FileId::JNL, std::string("cannot be played back: ") + sqlite3_errmsg(db));
    return found;
  }
  sqlite3_stmt* s = changes.get();
  while (sqlite3_step(s) == SQLITE_ROW) {
    const std::string where = "entry " + std::to_string(sqlite3_column_int64(s, 0)) + " change " +
                              std::to_string(sqlite3_column_int64(s, 1));
    FileId id;
    std::string_view file = Column(s, 2);
    while (!file.empty() && file.back() == ' ') file.remove_suffix(1);
    if (!FileOfName(file, &id)) {
      say(FileId::JNL, where + ": no such file \"" + std::string(file) + "\"");
      continue;
    }
    const FileLayout& l = LayoutOf(id);
    const auto recno = static_cast<int32_t>(sqlite3_column_int64(s, 3));
    std::string_view action = Column(s, 4);
    while (!action.empty() && action.back() == ' ') action.remove_suffix(1);
    const std::string_view before = Column(s, 5), after = Column(s, 6);
    const size_t size = static_cast<size_t>(ImageSize(l));
    const bool adds = action == kJournalAdded, changes_it = action == kJournalChanged,
               deletes = action == kJournalDeleted;
    if ((!adds && !changes_it && !deletes) || ((changes_it || deletes) && before.size() != size) ||
        ((adds || changes_it) && after.size() != size)) {
      say(FileId::JNL, where + ": cannot be read (" + std::string(l.file_name) + " record " +
                           std::to_string(recno) + ")");
      continue;
    }
    auto& records = replay[Slot(id)];
    auto it = records.find(recno);
    const std::string at = where + ": " + l.file_name + " record " + std::to_string(recno);
    if (adds && it != records.end()) say(FileId::JNL, at + " added while it was there");
    if (!adds && it == records.end()) say(FileId::JNL, at + " was not there before");
    if (!adds && it != records.end() && it->second != before)
      say(FileId::JNL, at + " was not as the change found it: " + Difference(l, before, it->second));
    if (deletes)
      records.erase(recno);
    else
      records[recno] = std::string(after);
  }

  for (FileId id : kJournaled) {
    const FileLayout& l = LayoutOf(id);
    auto& records = replay[Slot(id)];
    std::string cols;
    for (const FieldDef& f : l.fields) cols += ", " + QuotedName(f.name);
    Statement rows;
    if (rows.Prepare(db, "SELECT \"RECNO\"" + cols + " FROM " + FolderConnection::Table(id) +
                             " ORDER BY \"RECNO\"") != SQLITE_OK)
      continue;  // the file's own check has said why
    std::vector<unsigned char> buffer(l.buffer_size);
    auto next = records.begin();
    auto gone_before = [&](int64_t recno) {
      for (; next != records.end() && next->first < recno; ++next) {
        const ReplayDifference d{id, next->first, next->second, ""};
        say(id, "record " + std::to_string(next->first) +
                    ": in the journal, not on file (deleted by another tool)", &d);
      }
    };
    while (sqlite3_step(rows.get()) == SQLITE_ROW) {
      const int64_t recno = sqlite3_column_int64(rows.get(), 0);
      gone_before(recno);
      for (size_t i = 0; i < l.fields.size(); ++i)
        ReadField(rows.get(), static_cast<int>(i) + 1, l.fields[i], buffer.data() + l.fields[i].offset);
      const std::string image = RecordImage(l, buffer.data());
      if (next == records.end() || next->first != recno) {
        const ReplayDifference d{id, static_cast<int32_t>(recno), "", image};
        say(id, "record " + std::to_string(recno) + ": not in the journal (added by another tool)",
            &d);
        continue;
      }
      if (next->second != image) {
        const ReplayDifference d{id, static_cast<int32_t>(recno), next->second, image};
        say(id, "record " + std::to_string(recno) + ": not as the journal leaves it: " +
                    Difference(l, image, next->second), &d);
      }
      ++next;
    }
    gone_before(INT64_MAX);
  }
  return found;
}

bool RecordRepair(sqlite3* db, const std::vector<ReplayDifference>& differences, int32_t day,
                  int32_t time, std::string* reason) {
  const std::string jnl = QuotedName(FolderConnection::Schema(FileId::JNL)) + ".";
  Statement entry, change;
  if (entry.Prepare(db, "INSERT INTO " + jnl +
                            "\"ENTRIES\" (\"DATE\", \"TIME\", \"USER\", \"PID\", \"KIND\", "
                            "\"SOURCE\", \"RUN\") VALUES (?, ?, ?, ?, ?, ?, 0)") != SQLITE_OK ||
      change.Prepare(db, "INSERT INTO " + jnl +
                             "\"CHANGES\" (\"ENTRY\", \"SEQ\", \"FILE\", \"RECORD\", "
                             "\"ACTION\", \"CUSNO\", \"BEFORE\", \"AFTER\") "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)") != SQLITE_OK) {
    *reason = sqlite3_errmsg(db);
    return false;
  }
  auto text = [](sqlite3_stmt* s, int i, std::string_view v, size_t width) {
    std::string padded(v.substr(0, width));
    padded.resize(width, ' ');
    sqlite3_bind_blob(s, i, padded.data(), static_cast<int>(padded.size()), SQLITE_TRANSIENT);
  };
  sqlite3_stmt* e = entry.get();
  sqlite3_bind_int(e, 1, day);
  sqlite3_bind_int(e, 2, time);
  text(e, 3, JournalUser(), 32);
  sqlite3_bind_int64(e, 4, JournalProcess());
  text(e, 5, JournalKindName(JournalKind::kRepair), 8);
  text(e, 6, "check --repair", 64);
  if (sqlite3_step(e) != SQLITE_DONE) {
    *reason = sqlite3_errmsg(db);
    return false;
  }
  const int64_t no = sqlite3_last_insert_rowid(db);
  int seq = 0;
  for (const ReplayDifference& d : differences) {
    const FileLayout& l = LayoutOf(d.file);
    sqlite3_stmt* c = change.get();
    sqlite3_reset(c);
    sqlite3_bind_int64(c, 1, no);
    sqlite3_bind_int(c, 2, ++seq);
    text(c, 3, l.file_name, 12);
    sqlite3_bind_int(c, 4, d.recno);
    text(c, 5, d.replayed.empty() ? kJournalAdded : d.on_file.empty() ? kJournalDeleted
                                                                       : kJournalChanged, 7);
    std::string_view cusno;
    for (size_t i = 0; i < l.fields.size(); ++i)
      if (std::strcmp(l.fields[i].name, "CUSNO") == 0)
        cusno = FieldOfImage(l, d.on_file.empty() ? d.replayed : d.on_file, static_cast<int>(i));
    text(c, 6, cusno, 5);
    sqlite3_bind_blob(c, 7, d.replayed.data(), static_cast<int>(d.replayed.size()), SQLITE_STATIC);
    sqlite3_bind_blob(c, 8, d.on_file.data(), static_cast<int>(d.on_file.size()), SQLITE_STATIC);
    if (sqlite3_step(c) != SQLITE_DONE) {
      *reason = sqlite3_errmsg(db);
      return false;
    }
  }
  return true;
}

}  // namespace tolva
