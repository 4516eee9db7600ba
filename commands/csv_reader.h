// Reading a CSV file (RFC 4180, as export writes it) record by record with
// the line each record starts on, through libcsv. The text must be UTF-8;
// a quoted field left open at the end, or a quote where none may stand, is
// an error naming its line.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

struct CsvError {
  long line = 0;       // 0: none
  std::string reason;  // "not UTF-8", "a quoted field is not closed" ...
};

// Calls `record` with each record and its first line (from 1); a false
// return stops the reading. The error, if the text is not UTF-8 or not
// well-formed CSV (nothing after it is read).
CsvError ReadCsv(std::string_view text,
                 const std::function<bool(long line, std::vector<std::string>& fields)>& record);

// The line of the first byte of `text` that is not part of a UTF-8
// character, 0 when all of it is UTF-8.
long FirstLineNotUtf8(std::string_view text);

}  // namespace tolva
