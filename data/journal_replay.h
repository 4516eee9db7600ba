// The journal played back: starting from nothing, each change of
// JOURNAL.DAT applied in order (an added record put in place under its
// number, a changed one replaced, a deleted one taken out) gives the
// records of the five files exactly, every field and every record number,
// as long as nothing but the program changed them. Where the files differ
// from the replay, another tool has changed them (or the journal).
#pragma once

#include <sqlite3.h>

#include <functional>
#include <string>
#include <vector>

#include "data/file_layout.h"
#include "data/record_file.h"
#include "data/sql_engine.h"

namespace tolva {

// A record where the files and the replay part: its image as the replay
// leaves it and as it is on file ("" for none: added or deleted by another
// tool).
struct ReplayDifference {
  FileId file;
  int32_t recno;
  std::string replayed;
  std::string on_file;
};

// What the replay found: `file` is the file the finding is about (one of
// the five, or JOURNAL.DAT for a change that cannot be played back),
// `text` says which record and how ("record 7: not as the journal leaves
// it: AMOUNT is 12.50, the journal's 10.00"); `difference` the record's
// two sides (nullptr for a finding of JOURNAL.DAT).
using ReplayReport =
    std::function<void(FileId file, std::string text, const ReplayDifference* difference)>;

// Where the replay reads, quoted for SQL text: each of the five files'
// table, and for FileId::kJournal the journal's CHANGES.
using ReplayTables = std::function<std::string(FileId)>;

// Plays back the journal on `c` (inside one read transaction, so that it
// reads one instant) and compares the result with the files. Returns the
// number of findings.
int64_t CompareWithReplay(SqlConnection& c, const ReplayTables& tables,
                          const ReplayReport& report);
// The same on a folder's connection, the files under the schemas
// FolderConnection names.
int64_t CompareWithReplay(sqlite3* db, const ReplayReport& report);

// Records the differences in the journal as they are on file, in one
// REPAIR entry (source "check --repair"), inside the transaction open on
// `db`: what a repair does, so that the replay gives the files again. The
// entry's day and time are `day` and `time`. False, with the reason, when
// it could not be written.
bool RecordRepair(sqlite3* db, const std::vector<ReplayDifference>& differences, int32_t day,
                  int32_t time, std::string* reason);

// A field's value as a finding shows it: a string without its trailing
// blanks and in double quotes, a number as its digits, a REAL with two
// decimals.
std::string ReplayFieldText(const FieldDef& f, std::string_view bytes);

}  // namespace tolva
