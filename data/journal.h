// JOURNAL.DAT, the activity journal: every change the program makes to the
// five record files, written by the record layer itself in the same
// all-or-nothing unit as the change, so that the journal and the files are
// always both before or both after it.
//
// One ENTRIES record per unit that changed anything (a form's save, a
// posting run, an undo, an import, a repair): when, who (the operating
// system's user and the process), what kind of change and from where (the
// screen, the import's file), and for a posting run or an undo the run's
// number in POSTINGS.DAT. One CHANGES row per record added, changed or
// deleted, with the record's number and its every field before and after
// (journal_image.h), in the order the unit made them. A journal created in
// a folder that already holds records begins with an OPENING entry that
// adds every record as it is then.
//
// Replayed from its first entry, the journal gives the five files' records
// exactly (journal_replay.h). The writers name what their change is with a
// JournalSource for its scope; the record layer does the rest, whatever
// the writer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/fixed_string.h"
#include "data/record_file.h"


namespace tolva {

class SqlConnection;

// ENTRIES, the journal's record table: one record per unit of change. The
// entry's number is its record number.
struct JournalEntryRecord {
  int32_t DATE = 0;   // day number of the change
  int32_t TIME = 0;   // HHMMSS, local time
  Str<32> USER;       // the operating system's user
  int64_t PID = 0;    // the process
  Str<8> KIND;        // kJournalKinds
  Str<64> SOURCE;     // the screen, the import's file, ...
  int32_t RUN = 0;    // POSTINGS.DAT's run (a posting run, an undo), else 0
  bool operator==(const JournalEntryRecord&) const = default;
};

// What a unit of change was. Its KIND in the file is the name.
enum class JournalKind { kOther, kOpening, kForm, kPosting, kUndo, kImport, kRepair };
const char* JournalKindName(JournalKind kind);  // "OTHER", "OPENING", "FORM", ...

// The operating system's user of this process (its login name, or its
// number when it has none) and the process, as entries give them.
std::string JournalUser();
int64_t JournalProcess();

// What the opening entry gives as its source.
inline constexpr const char* kOpeningSource = "on file when the journal began";

// CHANGES.ACTION.
inline constexpr const char* kJournalAdded = "ADDED";
inline constexpr const char* kJournalChanged = "CHANGED";
inline constexpr const char* kJournalDeleted = "DELETED";
// Beside a CHANGED that moved a record to another customer: the same
// change listed under the customer it left, for that customer's story.
// The replay passes over it.
inline constexpr const char* kJournalMoved = "MOVED";

// The widest record image (CONAME.DAT's): the declared width of BEFORE
// and AFTER.
inline constexpr int kJournalImageWidth = 303;

struct ChangeRow;  // a CHANGES row as the journal binds it (journal.cc)

// The journal's side of the store. The record layer calls it; the program
// only names its changes (JournalSource) and gives it the clock.
class ChangeJournal {
 public:
  explicit ChangeJournal(DataStore& files);
  ~ChangeJournal();
  ChangeJournal(const ChangeJournal&) = delete;
  ChangeJournal& operator=(const ChangeJournal&) = delete;

  // The buffer JournalFile() reads into.
  JournalEntryRecord& entry_buffer() { return entry_; }

  // Where the date and time of an entry come from (the platform's clock);
  // without one, entries carry day 0 and time 0.
  void SetClock(std::function<void(int32_t* day, int32_t* time)> clock) {
    clock_ = std::move(clock);
  }

  // For the benchmark that weighs what the journal costs: off, nothing is
  // written. The program never turns it off.
  void SetRecording(bool on) { recording_ = on; }
  bool recording() const { return recording_; }

  // --- For the record layer ---

  // Whether a write to `id` is journaled now: one of the five files, the
  // journal open and recording.
  bool Journals(FileId id);
  // One record change inside the open transaction: `before` and `after`
  // are record buffers of the file's layout (nullptr for none). The first
  // change of a unit writes its entry. A failure is fatal (the unit is
  // undone with it).
  void Changed(FileId id, int32_t recno, const char* action, const void* before,
               const void* after);
  // POSTINGS.DAT's run `run` was written in this unit.
  void NoteRun(int32_t run);
  // The transaction ended (committed or rolled back): the next change
  // begins a new entry.
  void EndUnit() {
    entry_no_ = 0;
    run_ = 0;
    held_ = 0;
  }
  // Writes the changes a whole unit (DataStore::BeginWholeUnit) still holds
  // back, which it writes a batch at a time; before the unit commits, and
  // before anything reads the journal.
  void Flush();
  // The connection and the name the journal goes by on it, for reading it
  // (journal_read.h); nullptr while the journal is closed.
  SqlConnection* ReadConnection(std::string* schema);

  // Writes the opening entry of a journal just created: every record of
  // the open files, in one unit. Nothing when they hold no records.
  void WriteOpening();

 private:
  friend class JournalSource;
  struct Statements;
  void Prepare();
  void Write(const ChangeRow& row, bool hold);
  void BeginEntry();

  DataStore& files_;
  JournalEntryRecord entry_;
  std::unique_ptr<Statements> st_;
  std::function<void(int32_t*, int32_t*)> clock_;
  bool recording_ = true;
  int64_t entry_no_ = 0;  // the open unit's entry; 0 before its first change
  int32_t run_ = 0;       // a run noted before the entry was written
  int32_t seq_ = 0;
  int held_ = 0;  // changes held back in the open whole unit
  JournalKind kind_ = JournalKind::kOther;
  std::string source_;
  std::string user_;
  int64_t pid_ = 0;
};

// Names the changes made while it lives ("FORM", "UPDACCTS"); the name in
// force before comes back at its end. Scopes nest.
class JournalSource {
 public:
  JournalSource(DataStore& files, JournalKind kind, std::string_view source);
  ~JournalSource();
  JournalSource(const JournalSource&) = delete;
  JournalSource& operator=(const JournalSource&) = delete;

 private:
  ChangeJournal& journal_;
  JournalKind kind_;
  std::string source_;
};

// The declared layout of JOURNAL.DAT (file_layout.h builds it with the
// others').
struct FileLayout;
FileLayout JournalLayout();

}  // namespace tolva
