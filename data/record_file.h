// The record files: six indexed files in the current directory (the five of
// the records and POSTINGS.DAT, the posting history), each bound
// to its record buffer in the program context, with the record operations
// every procedure uses.
//
// Every operation sets the store's last error code (0 on success) and its
// text; procedures test them right after the operation. The codes handed
// back are 2 (open of a missing file), 3-18 (the operating system refused to
// open an existing file), 33 (no record to read next/previous), 35 (no such
// record for a get) and 40 (a unique key would be duplicated; nothing
// written). Any other failure (a damaged or foreign file, a layout that
// differs from the declaration, disk full, a read-only directory) is not
// handed back: it goes to the fatal hook, which reports it and ends the
// program; the files stay as they were.
//
// Every add, rewrite and delete is durable when it returns, unless it is
// inside a unit (BeginUnit .. CommitUnit), which is durable as a whole at
// CommitUnit and leaves no trace if the program dies before.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "base/fatal_info.h"
#include "data/error_codes.h"
#include "data/records.h"

namespace tolva {

// The five files of the records, POSTINGS.DAT, the posting history
// (data/posting_history.h), which the posting run alone writes, and
// JOURNAL.DAT, the activity journal (data/journal.h), which the record
// layer writes beside every change to the five.
enum class FileId { REC, DES, CUS, PAY, CON, kHistory, kJournal };
// Every file, in the order start-up opens them (the journal last: its
// opening entry reads the others).
inline constexpr FileId kAllFiles[] = {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY,
                                       FileId::CON, FileId::kHistory, FileId::kJournal};
inline constexpr int kFileCount = 7;

// The seven keys of the five files, the history's two and the journal's
// two. Text components compare as blank-padded characters in code order;
// numbers numerically.
enum class KeyId {
  REC_TRANDATNDX,  // REC:DATE, REC:CUSNO; duplicates allowed
  REC_TRANACTNDX,  // REC:CUSNO, REC:DATE; duplicates allowed
  DES_DESCNDX,     // DES:DSCRPT; unique
  CUS_CUSNAMNDX,   // CUS:CUSNO; unique
  CUS_NAMNDX,      // CUS:NAME; unique
  PAY_PYACCTNDX,   // PAY:CUSNO, PAY:DATE; duplicates allowed
  CON_CONAM,       // CON:CONO; unique
  kHistoryRuns,     // the run's number; unique (the history's runs)
  kHistorySteps,    // the run's number, the step's; unique (the history's applications)
  kJournalDates,    // the entry's date; duplicates allowed (the journal's entries)
  kJournalChanges,  // CHANGES: CUSNO, ENTRY, SEQ; unique (the journal's changes)
};

class DataStore;
struct CheckRun;
struct CheckOutcome;

// One of the seven files. The buffer it reads into and writes from is the
// context's buffer of that file (bound at construction). A failed operation
// leaves the buffer as it was unless the operation says otherwise.
class RecordFile {
 public:
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  ~RecordFile();

  FileId id() const;
  const char* name() const;  // "RECVABLE.DAT" ...

  // Opens the file: 2 if missing; 3-18 if the system refuses (the file
  // stays closed and reads as empty). A file that is not ours or whose
  // layout differs is fatal (never converted). Open a file before any unit.
  void Open();
  // Creates the file with its keys, empty, and leaves it open. Never
  // replaces a file: creating one that exists is fatal.
  void Create();
  // Blanks the buffer; the position is unchanged.
  void Clear();
  // Reads record `recno` and makes it current; 35 when there is none.
  void Get(int32_t recno);
  // Reads the record whose key `key` equals the key fields in the buffer
  // and makes it current; 35 when there is none.
  void GetByKey(KeyId key);
  // Whether a record other than `recno` (0: any record) has key `key`
  // equal to the key fields in the buffer: the check that a value is free
  // for the record being added (0) or changed. Reads nothing into the
  // buffer and leaves the position and the current record as they are; a
  // closed file holds nothing. Sets the error code to 0.
  bool KeyHeldByOther(KeyId key, int32_t recno);
  // The record number of the current record (last read, skipped to or
  // written); 0 if there is none: after a set, a failed read, a delete, or a
  // skip that ran past the first record.
  int32_t Pointer() const;
  // The number of records in the file. Kept by the file, so it costs no
  // pass; leaves the error code as it was.
  int32_t Records();
  // Adds the buffer as a new record; it becomes current. 40 on a duplicate
  // unique key, nothing written. A closed file is opened first.
  void Add();
  // Adds the buffer as record number `recno` (taking a record back to the
  // number it had); 40 when that number is taken, nothing written.
  void AddAt(int32_t recno);
  // Add for the many adds of a whole unit (DataStore::BeginWholeUnit) to a
  // file without a unique key (the receivables, the payments), where no add
  // can be refused: the buffer is held back and added with the records held
  // before it, a batch to one statement, before the unit commits and before
  // any other operation on the files; each gets the record number Add would
  // have given it, in the same order, and is journaled as Add journals it.
  // No record is current afterwards. Anywhere else it is Add.
  void AddBatched();
  // Rewrites the current record from the buffer; 40 as for Add; 33 when
  // there is no current record. The record stays current at its new place
  // in the selected order.
  void Put();
  // Deletes the current record (33 when there is none); the position stays
  // at its place, so a skip backwards counts from there and read next reads
  // the record after it.
  void Delete();
  // Selects `key`'s order, unpositioned.
  void SetOrder(KeyId key);
  // Selects `key`'s order and positions at the first record whose key is
  // >= the key fields in the buffer; next read-next reads it, read-previous
  // the record before it. With none, end-of-file at once, read-next gives 33
  // and read-previous the last. No record is current until one is read.
  void SetOrderPosition(KeyId key);
  // Selects record-number order, unpositioned.
  void SetRecordOrder();
  // Reads the next (previous) record in the selected order; 33 when there
  // is none (buffer unchanged; the position is then past that end, so that
  // read previous (next) reads the last (first) record). Reading the last
  // (first) record sets end-of-file (beginning-of-file).
  void Next();
  void Previous();
  // Moves n records without reading (negative = backwards), stopping at the
  // first or last record; the record reached is current. A forward skip that
  // lands on the last record sets end-of-file; a backward one that lands on
  // the first sets beginning-of-file, and one that runs past the first also
  // leaves the file unpositioned (read next reads the first). From
  // unpositioned, skip +n makes the n-th record current and skip -n the
  // record n places before the last. Skip 0 does nothing.
  void Skip(int n);
  bool Eof() const;
  bool Bof() const;
  // Until ReadEveryField, read next and read previous fill only the fields
  // named (and those of the selected order's key) and leave the buffer's
  // other fields cleared: a listing that prints a few fields of every record
  // reads no more than those. Get and get by key still read every field. A
  // write meanwhile, or a name that is not one of the file's fields, is a
  // mistake in the program and fatal.
  void ReadOnlyFields(std::span<const char* const> names);
  void ReadEveryField();

  // --- A save checked against what others saved (data/checked_save.cc) --
  // A copy of the buffer as it is now: the record a form opened with.
  std::vector<unsigned char> Image() const;
  // How stored record `recno` stands against `image` (a copy Image made),
  // field by field; reads nothing into the buffer, leaves the position.
  enum class Stored { kSame, kChanged, kGone };
  Stored StoredAgainst(int32_t recno, const std::vector<unsigned char>& image);
  // Puts `image` (a copy Image made) back into the buffer; reads nothing
  // and leaves the position.
  void TakeImage(const std::vector<unsigned char>& image);

 private:
  friend class DataStore;
  friend class PostingHistory;
  friend class ChangeJournal;
  struct Impl;
  explicit RecordFile(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// The seven files, the last error and the all-or-nothing units.
class DataStore {
 public:
  // Binds the files to the buffers; opens nothing. `directory` is where the
  // files live ("." for the current directory).
  DataStore(std::string directory, RecRecord* rec, DesRecord* des,
            CusRecord* cus, PayRecord* pay, ConRecord* con, FatalHook fatal);
  ~DataStore();
  DataStore(const DataStore&) = delete;
  // Before any file opens: the files are the tables of the database that
  // the libpq connection string or URI `conninfo` names, not a folder's
  // (data/pg_store.cc). A database that is not ours, or of another layout,
  // is fatal at the first open; one that cannot be reached too, with one
  // line saying why (never the connection string: it may hold a password).
  void UseDatabase(std::string conninfo);
  DataStore& operator=(const DataStore&) = delete;

  RecordFile& REC();
  RecordFile& DES();
  RecordFile& CUS();
  RecordFile& PAY();
  RecordFile& CON();
  // POSTINGS.DAT: opened and created like the others; read and written
  // through History().
  RecordFile& HistoryFile();
  class PostingHistory& History();
  // JOURNAL.DAT: opened and created like the others; written by the record
  // layer beside every change to the five (data/journal.h).
  RecordFile& JournalFile();
  class ChangeJournal& Journal();
  RecordFile& file(FileId id);

  // The code of the last operation on any file, and its text ("" for 0,
  // "UNKNOWN ERROR" above 64).
  int ErrorCode() const;
  std::string ErrorText() const;

  // Groups every write until CommitUnit into one all-or-nothing unit over
  // all files. RollbackUnit undoes them (the buffers are not touched).
  void BeginUnit();
  void CommitUnit();
  void RollbackUnit();

  // A save of its own, checked against what other programs saved: begins a
  // unit that holds the write lock of every file from its start, having let
  // go of everything this connection reads, and waits at most `wait_ms` for
  // another's save to end. False (nothing begun) when it did not end in
  // time. EndSave commits it, waiting as long: false when the commit could
  // not be made in time (the unit is then rolled back); any other failure
  // is fatal as the write's own (`written`: the file it wrote). RollbackUnit
  // abandons it.
  bool BeginSave(int wait_ms);
  bool EndSave(const RecordFile* written = nullptr);
  // Thrown, instead of the fatal failure, out of any operation of a save
  // (BeginSave to EndSave or RollbackUnit) on a database server when the
  // connection to the server is lost: the server takes back what the
  // connection had not committed, so nothing of the save is there. The
  // next BeginSave connects again, the open files opened again as they
  // were (their current records kept); when it cannot, it throws this
  // again.
  struct Unreachable {};
  // Lets go of what the connection holds between operations (the files'
  // read locks and cursors), as while waiting for the operator, so that
  // other programs' saves are not kept waiting; the next operation takes
  // them again, and reads what others saved meanwhile (the files' record
  // counts too). Does nothing while a ReadHold is held.
  void LetGo();

  // Held over a run that must read one state of the files from its start
  // to its end (a printout): LetGo lets go of nothing meanwhile, so what
  // another program saves is either all in what the run reads or not at
  // all (the other's commit waits for the run, or gives up).
  class ReadHold {
   public:
    explicit ReadHold(DataStore& store);
    ~ReadHold();
    ReadHold(const ReadHold&) = delete;
    ReadHold& operator=(const ReadHold&) = delete;

   private:
    DataStore& store_;
  };

  // BeginUnit for a unit of many adds that stands or falls whole (an
  // import): an add that fails takes the whole unit back with it at once
  // (RollbackUnit then has nothing left to undo). So SQLite keeps no
  // statement journal for each add, which every add inside a unit needs
  // otherwise (each writes two rows, the record and the kept count), and
  // keeps the temporary files it still needs in memory.
  void BeginWholeUnit();

  // Copies every record of the seven files of `from` into `to` (either
  // engine, either way), record numbers and all, the posting history's
  // steps and the journal's changes with them, as one unit of `to`, whose
  // files must be open and empty; then reads both back (Compare). Returns
  // "" when the copy holds exactly what `from` holds, else what differs;
  // `*rows` counts the rows copied. Nothing is journaled: the journal
  // itself is copied. A database is read in one snapshot (its state at one
  // instant) that keeps no save waiting, so it may be copied while the
  // operators work.
  static std::string Copy(DataStore& from, DataStore& to, int64_t* rows);
  // Whether two stores hold the same: the same files, each with the same
  // kept count and, in every table, the same rows with the same record
  // numbers. "" when they do, else the first difference.
  static std::string Compare(DataStore& a, DataStore& b);

  // Checks a database's tables as `tolva check` checks a folder's files,
  // so far as the server does not keep them whole itself: each file's kept
  // count against its rows, the customers of charges and payments, and the
  // journal played back against the tables
  // (data/journal_replay.h), in one snapshot. Reads only; the findings go
  // to `run.report` with a folder's words (data/folder_check.h).
  CheckOutcome CheckTables(const CheckRun& run);

  // Text of an error code as the error-text query gives it.
  static std::string TextOfCode(int code);

  // For tests: the n-th following add, rewrite or delete (counting from 1)
  // fails as an I/O error would, through the fatal path (the open unit is
  // undone). 0 turns it off.
  void SetFaultCountdown(int n);

  struct Impl;

 private:
  friend class PostingHistory;
  friend class ChangeJournal;
  // Copy's rows, as one unit of `to`; "" or what stopped it.
  static std::string CopyRows(DataStore& from, DataStore& to, int64_t* rows);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolva
