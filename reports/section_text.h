// The text a section prints, made from its definition: the stream with its
// blank runs expanded, the fixed texts written in, and where each field
// lies in it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reports/report_def.h"

namespace tolva {

struct SectionText {
  std::string text;
  int lines = 0;                 // LF characters in the text
  std::vector<size_t> offsets;   // each field's first character in `text`
  std::vector<double> values;    // accumulators: the value the text reads back as
  std::vector<uint8_t> pending;  // accumulators: value not yet written into the text
};

// Builds the text of `section`. A fault in the definition (a field outside
// the blank run of its line, two fields overlapping, a malformed "{n}") is
// described in `*error`; the text is then unusable.
SectionText BuildSectionText(const Section& section, std::string* error);

// Writes `value` into field `field`, cut or blank-padded to its width.
void WriteField(SectionText& st, const Section& section, size_t field, std::string_view value);

// The characters of field `field` as they stand in the text.
std::string_view FieldText(const SectionText& st, const Section& section, size_t field);

}  // namespace tolva
