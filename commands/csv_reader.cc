#include "commands/csv_reader.h"

#include <csv.h>

#include <cerrno>
#include <cstring>

#include "platform/utf8.h"

namespace tolva {

struct CsvReader::State {
  CsvRecordFn record;
  csv_parser parser{};
  bool parser_ready = false;
  std::vector<std::string> fields;
  std::string carry;     // the line the last piece ended inside, held back
  bool at_start = true;  // the byte-order mark not yet looked for
  long line = 1;         // the line being fed
  long start = 1;        // the line the record being read began on
  bool open = false;     // a record is under way (a quoted field over lines)
  bool fired = false;    // a record ended in the line being fed
  bool stopped = false;
  CsvError error;

  void Stop(long at, std::string reason) {
    if (error.line == 0) error = {at, std::move(reason)};
    stopped = true;
  }
  void FeedLine(std::string_view bytes);
  void FeedLines(std::string_view bytes);
};

namespace {

void OnField(void* data, size_t n, void* s) {
  static_cast<CsvReader::State*>(s)->fields.emplace_back(data ? static_cast<char*>(data) : "", n);
}

void OnRecord(int, void* p) {
  auto* s = static_cast<CsvReader::State*>(p);
  if (!s->stopped) s->stopped = !s->record(s->start, s->fields);
  s->fields.clear();
  s->fired = true;
  s->open = false;
}

}  // namespace

// One whole line (with its line end; the last may have none): checked as
// UTF-8, then parsed.
void CsvReader::State::FeedLine(std::string_view bytes) {
  if (FirstNotUtf8(bytes) != bytes.size()) return Stop(line, "not UTF-8");
  const size_t text_end = bytes.find_last_not_of("\r\n") + 1;  // npos + 1 == 0
  const std::string_view text = bytes.substr(0, text_end);
  if (!open && !text.empty()) start = line;
  fired = false;
  if (csv_parse(&parser, bytes.data(), bytes.size(), OnField, OnRecord, this) != bytes.size()) {
    return Stop(line, csv_error(&parser) == CSV_EPARSE
                          ? "a quote inside a field that is not quoted, or text after a "
                            "closing quote"
                          : csv_strerror(csv_error(&parser)));
  }
  if (!fired && !text.empty()) {
    if (!open && text.find_first_not_of(" \t") == std::string_view::npos) {
      // Blanks alone: libcsv passes over them, but they are a row of one
      // blank field, not an empty line.
      std::vector<std::string> one(1);
      fields.clear();
      if (!stopped) stopped = !record(start, one);
    } else {
      open = true;  // a quoted field goes on to the next line
    }
  }
  ++line;
}

// Whole lines: each ends with LF, CRLF or a CR alone.
void CsvReader::State::FeedLines(std::string_view bytes) {
  size_t at = 0;
  while (at < bytes.size() && !stopped) {
    // A plain loop: find_first_of looks each byte up in the set by a call.
    size_t end = at;
    while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
    if (end < bytes.size())
      end += bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1;
    FeedLine(bytes.substr(at, end - at));
    at = end;
  }
}

CsvReader::CsvReader(CsvRecordFn record) : s_(std::make_unique<State>()) {
  s_->record = std::move(record);
  if (csv_init(&s_->parser, CSV_STRICT | CSV_STRICT_FINI | CSV_APPEND_NULL) != 0)
    s_->Stop(1, "out of memory");
  else
    s_->parser_ready = true;
}

CsvReader::~CsvReader() {
  if (s_->parser_ready) csv_free(&s_->parser);
}

bool CsvReader::Feed(std::string_view bytes) {
  if (s_->stopped) return false;
  s_->carry.append(bytes);
  std::string_view held = s_->carry;
  if (s_->at_start) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (held.size() < kMark.size() && kMark.substr(0, held.size()) == held) return true;
    if (held.substr(0, kMark.size()) == kMark) held.remove_prefix(kMark.size());
    s_->at_start = false;
  }
  // Whole lines only; a CR at the end may be the first half of a CRLF.
  size_t end = held.find_last_of("\r\n");
  if (end != std::string_view::npos && held[end] == '\r' && end + 1 == held.size())
    end = end == 0 ? std::string_view::npos : held.find_last_of("\r\n", end - 1);
  if (end != std::string_view::npos) {
    s_->FeedLines(held.substr(0, end + 1));
    s_->carry = std::string(held.substr(end + 1));
  } else if (held.size() != s_->carry.size()) {
    s_->carry = std::string(held);
  }
  return !s_->stopped;
}

CsvError CsvReader::Finish() {
  State& s = *s_;
  if (!s.stopped) {
    s.at_start = false;
    std::string_view rest = s.carry;
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
    s.FeedLines(rest);
  }
  if (!s.stopped && csv_fini(&s.parser, OnField, OnRecord, &s) != 0)
    s.Stop(s.start, "a quoted field is not closed");
  s.stopped = true;
  return s.error;
}

CsvError ReadCsv(std::string_view text, const CsvRecordFn& record) {
  CsvReader reader(record);
  reader.Feed(text);
  return reader.Finish();
}

CsvError ReadCsvFile(std::FILE* in, const CsvRecordFn& record) {
  CsvReader reader(record);
  char chunk[1 << 16];
  size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, in)) > 0)
    if (!reader.Feed({chunk, got})) break;
  if (std::ferror(in)) return {0, std::strerror(errno)};
  return reader.Finish();
}

}  // namespace tolva
