// Reading a CSV file (RFC 4180, as export writes it) record by record with
// the line each record starts on, through libcsv, a piece at a time so that
// a file of any size is read in the same small memory.
//
// The text must be UTF-8 (a byte-order mark at the start is skipped). Lines
// are the file's own: ended by LF, CRLF or a CR alone, blank ones counted,
// a record over several lines (a quoted field holding a line break) named
// by its first. A quoted field left open at the end, or a quote where none
// may stand, is an error naming its line. Fields that are not quoted lose
// the blanks and tabs around them; a quoted field is taken exactly.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

struct CsvError {
  long line = 0;       // 0: none
  std::string reason;  // "not UTF-8", "a quoted field is not closed" ...
};

// Called with each record and its first line (from 1); a false return
// stops the reading.
using CsvRecordFn = std::function<bool(long line, std::vector<std::string>& fields)>;

class CsvReader {
 public:
  explicit CsvReader(CsvRecordFn record);
  ~CsvReader();
  CsvReader(const CsvReader&) = delete;
  CsvReader& operator=(const CsvReader&) = delete;

  // The next bytes of the text, cut anywhere. False once the reading has
  // stopped (an error, or the record function said so).
  bool Feed(std::string_view bytes);
  // The end of the text: the last record, and the error if any.
  CsvError Finish();

  struct State;  // the parser's, reached from its callbacks

 private:
  std::unique_ptr<State> s_;
};

// The whole of `text`.
CsvError ReadCsv(std::string_view text, const CsvRecordFn& record);

// The file `in`, from where it stands to its end, in pieces; a read error
// is returned with `reason` the system's.
CsvError ReadCsvFile(std::FILE* in, const CsvRecordFn& record);

}  // namespace tolva
