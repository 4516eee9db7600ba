/*
 * Rebuilds records from the journal's changes and reports where the files disagree with the
 * result. CompareWithReplay first reports changes that name a file outside kJournaled, then runs
 * one FileReplay for each file in that list, with a shared callback counting the findings.
 * FileReplay merges two cursors, the file's rows and the journal's changes, both in ascending
 * record number, and NextReplayed folds one record's changes into there_ and image_. RecordRepair
 * writes such differences back as changes, with the replay's image as BEFORE and the file's as
 * AFTER.
 */
#include "data/journal_replay.h"

#include <cstdio>
#include <cstring>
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


// The view points into the statement's current row, so it must be used or copied before the next
// Step.
std::string_view Column(SqlStatement* s, int i) { return s->ColumnBlob(i); }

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
  // Numbers are held in eight bytes; any other length gives "?" rather than a read past the end.
  if (bytes.size() != 8) return "?";
  uint64_t v = 0;
  // Lowest byte first: E8 03 and six zeros give 0xE8 + (0x03 << 8) = 1000. The unsigned char cast
  // keeps a byte of 0x80 or more from spreading its sign over the higher bits.
  for (int i = 0; i < 8; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  if (f.kind != FieldKind::kReal) return std::to_string(static_cast<int64_t>(v));
  double d;
  std::memcpy(&d, &v, sizeof d);
  char text[64];
  // Rounded for display only, as images are compared by their bytes: 10.001 and 10.002 differ, yet
  // both show as 10.00.
  std::snprintf(text, sizeof text, "%.2f", d);
  return text;
}

namespace {

// The replay of one file, streamed: the journal's changes of the file in
// order of record and then of the changes, beside the file's records in
// record order, so that what is held at a time is one record's story, not
// the file's.
class FileReplay {
 public:
  FileReplay(SqlConnection& c, const ReplayTables& tables, FileId id,
             const std::function<void(FileId, std::string, const ReplayDifference*)>& say)
      : conn_(c), tables_(tables), id_(id), l_(LayoutOf(id)), say_(say) {}

  // Merges the two cursors by record number. With rows 2 and 5 on file and changes for 2, 3 and 5,
  // row 2 is compared, 3 is passed to Gone before row 5 if the journal leaves it there, and 5 is
  // compared.
  void Run() {
    Prepared changes, rows;
    std::string cols;
    for (const FieldDef& f : l_.fields) cols += ", " + QuotedName(f.name);
    // NextReplayed relies on this order: a record's changes must be adjacent, and oldest first
    // within the record.
    if (!changes.Prepare(conn_, "SELECT \"ENTRY\", \"SEQ\", \"RECORD\", \"ACTION\", \"BEFORE\", "
                                "\"AFTER\" FROM " + tables_(FileId::kJournal) +
                                " WHERE \"FILE\" = ? ORDER BY \"RECORD\", \"RECNO\"")) {
      say_(FileId::kJournal, "cannot be played back: " + conn_.LastFailure().text, nullptr);
      return;
    }
    std::string name = l_.file_name;
    // The name is padded to twelve bytes because the comparison with FILE is of whole blobs,
    // blanks included.
    name.resize(12, ' ');
    changes->BindBlob(1, name.data(), 12);
    if (!rows.Prepare(conn_, "SELECT \"RECNO\"" + cols + " FROM " + tables_(id_) +
                                 " ORDER BY \"RECNO\""))
      return;  // the file's own check has said why
    c_ = changes.get();
    // NextReplayed expects the cursor to stand on a change not yet played, so the first step is
    // taken here.
    crc_ = c_->Step();
    std::vector<unsigned char> buffer(l_.buffer_size);
    int64_t next_replayed = NextReplayed();
    while (rows->Step() == SqlResult::kRow) {
      const int64_t recno = rows->ColumnInt64(0);
      // Numbers the journal has below this row are missing on file. Those it leaves deleted are
      // rightly missing and pass in silence.
      for (; next_replayed != 0 && next_replayed < recno; next_replayed = NextReplayed())
        if (there_) Gone(next_replayed);
      for (size_t i = 0; i < l_.fields.size(); ++i)
        rows->ReadField(static_cast<int>(i) + 1, l_.fields[i], buffer.data() + l_.fields[i].offset);
      const std::string image = RecordImage(l_, buffer.data());
      const bool matched = next_replayed == recno;
      // A number the journal knows but leaves deleted is matched, not replayed, so its row is
      // reported as added.
      const bool replayed = matched && there_;
      std::string replayed_image;
      if (matched) {
        // The image must be taken before NextReplayed overwrites it; there_ has already gone into
        // replayed.
        replayed_image = std::move(image_);
        next_replayed = NextReplayed();
      }
      if (!replayed) {
        const ReplayDifference d{id_, static_cast<int32_t>(recno), "", image};
        say_(id_, "record " + std::to_string(recno) + ": not in the journal (added by another tool)",
             &d);
      } else if (replayed_image != image) {
        const ReplayDifference d{id_, static_cast<int32_t>(recno), replayed_image, image};
        say_(id_, "record " + std::to_string(recno) + ": not as the journal leaves it: " +
                      Difference(l_, image, replayed_image), &d);
      }
    }
    // Whatever the journal still has lies beyond the file's last row.
    for (; next_replayed != 0; next_replayed = NextReplayed())
      if (there_) Gone(next_replayed);
  }

 private:
  // Plays back the changes of the next record the journal has; its number
  // (0 when there are no more), with there_ and image_ what they leave it.
  int64_t NextReplayed() {
    if (crc_ != SqlResult::kRow) {
      there_ = false;
      return 0;
    }
    const int64_t recno = c_->ColumnInt64(2);
    // Each record starts as absent, so a first change other than an addition is reported.
    bool there = false;
    std::string image;
    const size_t size = static_cast<size_t>(ImageSize(l_));
    // Stops on the first change of the next record and leaves the cursor there for the next call.
    for (; crc_ == SqlResult::kRow && c_->ColumnInt64(2) == recno; crc_ = c_->Step()) {
      const std::string at = "entry " + std::to_string(c_->ColumnInt64(0)) + " change " +
                             std::to_string(c_->ColumnInt64(1));
      std::string_view action = Column(c_, 3);
      while (!action.empty() && action.back() == ' ') action.remove_suffix(1);
      if (action == kJournalMoved) continue;  // the CHANGED beside it is played back
      const std::string_view before = Column(c_, 4), after = Column(c_, 5);
      const bool adds = action == kJournalAdded, changes = action == kJournalChanged,
                 deletes = action == kJournalDeleted;
      // An addition needs AFTER, a deletion BEFORE and a change both, each exactly one image long,
      // since fields are cut out of them.
      if ((!adds && !changes && !deletes) || ((changes || deletes) && before.size() != size) ||
          ((adds || changes) && after.size() != size)) {
        say_(FileId::kJournal, at + ": cannot be read (" + std::string(l_.file_name) + " record " +
                              std::to_string(recno) + ")", nullptr);
        // The skipped change leaves there and image untouched, and the replay goes on from the
        // state before it.
        continue;
      }
      const std::string of = at + ": " + l_.file_name + " record " + std::to_string(recno);
      if (adds && there) say_(FileId::kJournal, of + " added while it was there", nullptr);
      if (!adds && !there) say_(FileId::kJournal, of + " was not there before", nullptr);
      if (!adds && there && image != before)
        say_(FileId::kJournal, of + " was not as the change found it: " + Difference(l_, before, image),
             nullptr);
      // The change is applied even after a finding, so one break is reported once. If the replay
      // holds 10, a change from 12 to 15 is reported, and the next one, from 15, fits again.
      there = !deletes;
      image = deletes ? "" : std::string(after);
    }
    there_ = there;
    image_ = std::move(image);
    return recno;
  }

  // Reads image_, so it must run before the next NextReplayed.
  void Gone(int64_t recno) {
    const ReplayDifference d{id_, static_cast<int32_t>(recno), image_, ""};
    say_(id_, "record " + std::to_string(recno) + ": in the journal, not on file (deleted by "
                  "another tool)", &d);
  }

  SqlConnection& conn_;
  const ReplayTables& tables_;
  FileId id_;
  const FileLayout& l_;
  const std::function<void(FileId, std::string, const ReplayDifference*)>& say_;
  // Borrowed from the statement local to Run, and valid only while Run is active.
  SqlStatement* c_ = nullptr;
  // The result of the last Step on c_; kRow means a change is waiting to be played.
  SqlResult crc_ = SqlResult::kDone;
  bool there_ = false;   // the record NextReplayed last played back is there
  std::string image_;    // and is this
};

}  // namespace

int64_t CompareWithReplay(SqlConnection& c, const ReplayTables& tables,
                          const ReplayReport& report) {
  int64_t found = 0;
  // A named object, since each FileReplay keeps a reference to it.
  const std::function<void(FileId, std::string, const ReplayDifference*)> say =
      [&](FileId id, std::string text, const ReplayDifference* d) {
        ++found;
        report(id, std::move(text), d);
      };
  // Changes of a file the journal does not know cannot be played back.
  Prepared others;
  std::string known;
  std::vector<std::string> names;
  for (FileId id : kJournaled) {
    names.push_back(LayoutOf(id).file_name);
    names.back().resize(12, ' ');
    // One mark for each name, "?, ?, ?, ?, ?" for five, bound from 1 in the same order.
    known += known.empty() ? "?" : ", ?";
  }
  if (!others.Prepare(c, "SELECT \"ENTRY\", \"SEQ\", \"FILE\" FROM " + tables(FileId::kJournal) +
                             " WHERE \"FILE\" NOT IN (" + known + ") ORDER BY \"RECNO\"")) {
    say(FileId::kJournal, "cannot be played back: " + c.LastFailure().text, nullptr);
    return found;
  }
  for (size_t i = 0; i < names.size(); ++i)
    others->BindBlob(static_cast<int>(i) + 1, names[i].data(), 12);
  while (others->Step() == SqlResult::kRow) {
    std::string_view file = Column(others.get(), 2);
    while (!file.empty() && file.back() == ' ') file.remove_suffix(1);
    say(FileId::kJournal, "entry " + std::to_string(others->ColumnInt64(0)) + " change " +
                         std::to_string(others->ColumnInt64(1)) +
                         ": no such file \"" + std::string(file) + "\"", nullptr);
  }
  for (FileId id : kJournaled) FileReplay(c, tables, id, say).Run();
  return found;
}

int64_t CompareWithReplay(sqlite3* db, const ReplayReport& report) {
  SqliteConnection borrowed(db, "", SqliteConnection::kBorrowed);
  // This temporary lives until the call returns, as FileReplay's reference to it requires.
  return CompareWithReplay(borrowed, [](FileId id) {
    return id == FileId::kJournal
               ? QuotedName(FolderConnection::Schema(FileId::kJournal)) + ".\"CHANGES\""
               : FolderConnection::Table(id);
  }, report);
}

// On false, the entry and some changes may already be written; ending the transaction is left to
// the caller.
bool RecordRepair(sqlite3* db, const std::vector<ReplayDifference>& differences, int32_t day,
                  int32_t time, std::string* reason) {
  const std::string jnl = QuotedName(FolderConnection::Schema(FileId::kJournal)) + ".";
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
  // Cuts or pads with blanks to the column's width: "check --repair" gets 50 blanks to fill 64.
  // SQLite must copy the bytes, as padded is gone on return.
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
  // Read before the changes are inserted, since each insert replaces the last rowid.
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
    // The action leads from the replay to the file: if the replay has 10.00 and the file 12.50, a
    // CHANGED from 10.00 to 12.50 makes the next replay end at 12.50.
    text(c, 5, d.replayed.empty() ? kJournalAdded : d.on_file.empty() ? kJournalDeleted
                                                                       : kJournalChanged, 7);
    // Taken from the file's image, or from the replay's for a deleted record; a layout without
    // CUSNO gives five blanks.
    std::string_view cusno;
    for (size_t i = 0; i < l.fields.size(); ++i)
      if (std::strcmp(l.fields[i].name, "CUSNO") == 0)
        cusno = FieldOfImage(l, d.on_file.empty() ? d.replayed : d.on_file, static_cast<int>(i));
    text(c, 6, cusno, 5);
    // No copy is needed, as d outlives the step. An empty image is stored as a blob of no bytes,
    // not as NULL.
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
