/*
 * Checks that the whole text is UTF-8, then feeds it to libcsv a line at a time. The callbacks
 * gather fields in a Reader and pass each finished record on with its starting line, until the
 * text ends, an error turns up or the receiver returns false.
 */
#include "commands/csv_reader.h"

#include <csv.h>

namespace tolva {
namespace {

struct Reader {
  const std::function<bool(long, std::vector<std::string>&)>* record = nullptr;
  std::vector<std::string> fields;
  long line = 1;        // the line being fed
  long start = 1;       // the line the record being read began on
  bool stopped = false;
};

void OnField(void* data, size_t n, void* r) {
  static_cast<Reader*>(r)->fields.emplace_back(data ? static_cast<char*>(data) : "", n);
}

void OnRecord(int, void* r) {
  auto* reader = static_cast<Reader*>(r);
  // Once the receiver has declined, a record still finished by the current feed is dropped.
  if (!reader->stopped) reader->stopped = !(*reader->record)(reader->start, reader->fields);
  reader->fields.clear();
  reader->start = reader->line + 1;
}

}  // namespace

long FirstLineNotUtf8(std::string_view text) {
  long line = 1;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = text[i];
    // The lead byte tells how many bytes must follow; -1 marks one that cannot begin a character.
    int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (more < 0 || (c & 0xFE) == 0xC0 || c > 0xF4 || (more > 0 && i + more >= text.size()))
      return line;
    // Keeps the lead byte's payload bits. For C3 A9 that is 3, and the loop makes it 3 << 6 | 0x29
    // = 0xE9.
    uint32_t cp = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const unsigned char d = text[i + k];
      if ((d & 0xC0) != 0x80) return line;
      cp = cp << 6 | (d & 0x3F);
    }
    // Overlong forms, surrogates and beyond U+10FFFF are not UTF-8.
    if ((more == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return line;
    if (c == '\n') ++line;
    i += more + 1;
  }
  return 0;
}

CsvError ReadCsv(std::string_view text,
                 const std::function<bool(long, std::vector<std::string>&)>& record) {
  if (const long bad = FirstLineNotUtf8(text); bad != 0) return {bad, "not UTF-8"};
  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0)
    return {1, "out of memory"};
  Reader reader;
  reader.record = &record;
  CsvError error;
  // Fed a line at a time, so that every record knows its line.
  for (size_t at = 0; at < text.size() && !reader.stopped;) {
    size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    if (csv_parse(&parser, text.data() + at, end - at, OnField, OnRecord, &reader) != end - at) {
      error = {reader.line, csv_error(&parser) == CSV_EPARSE
                                ? "a quote inside a field that is not quoted, or text after "
                                  "a closing quote"
                                : csv_strerror(csv_error(&parser))};
      break;
    }
    ++reader.line;
    at = end;
  }
  // Skipped after an error or a stop, because it would still deliver a last record that has no
  // line end.
  if (error.line == 0 && !reader.stopped && csv_fini(&parser, OnField, OnRecord, &reader) != 0)
    error = {reader.start, "a quoted field is not closed"};
  csv_free(&parser);
  return error;
}

}  // namespace tolva
