// Reading the activity journal: its changes in the order they were made,
// each with its entry (when, who, what kind, from where), picked by date,
// customer and file.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "data/record_file.h"
#include "data/sql_engine.h"

namespace tolva {

struct JournalQuery {
  int32_t from = 0;  // entries of this day number or later; 0: from the first
  int32_t to = 0;    // of this day or earlier; 0: to the last
  std::string cusno;         // only changes of this customer number ("" any)
  const char* file = nullptr;  // only changes to this file ("RECVABLE.DAT"; nullptr any)
};

// One change with its entry. An entry with no change (a repair that only
// mended how values are stored) comes once with `has_change` false, when
// the query names no customer or file.
struct JournalLine {
  int64_t entry = 0;
  int32_t date = 0, time = 0;
  std::string user;
  int64_t pid = 0;
  std::string kind, source;  // without trailing blanks
  int32_t run = 0;
  bool has_change = false;
  int32_t seq = 0;
  bool known_file = false;   // FILE names one of the five
  FileId file = FileId::REC;
  std::string file_name;
  int32_t recno = 0;
  std::string action;        // "ADDED", "CHANGED", "DELETED"
  std::string cusno;         // blank-padded, as stored
  std::string before, after; // record images (journal_image.h), "" for none
};

// Reads the journal that goes by `schema` on `c` (a folder's attached
// file, or the server's schema) for `query`, calling `each` per line in
// order. False with `*error` when it cannot be read.
bool ReadJournal(SqlConnection& c, const std::string& schema, const JournalQuery& query,
                 const std::function<void(const JournalLine&)>& each, std::string* error);

}  // namespace tolva
