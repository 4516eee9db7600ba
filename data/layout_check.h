// Is a database attached as `schema` one of ours, with the declared layout?
// The check a file passes before the store opens it, and one of the checks
// of `tolva check`.
#pragma once

#include <sqlite3.h>

#include <string>

#include "data/file_layout.h"

namespace tolva {

struct LayoutVerdict {
  int code = 0;        // 0: ours, as declared; else the store's error code
  int sqlite_rc = 0;   // the SQLite result behind a query that failed, else 0
  std::string text;    // what is wrong, as a person reads it
};

LayoutVerdict CheckStoredLayout(sqlite3* db, const std::string& schema, const FileLayout& layout);

}  // namespace tolva
