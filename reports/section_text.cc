/*
 * Turns a section definition into printable text in one pass over its stream, then checks and
 * places its fields. The pass notes where blank runs and lines begin; a field's line and column
 * become an offset through those, and it must fit in one run and share no character with another.
 * Later writes and reads go through the stored offsets, which stay right because writing keeps the
 * text's length.
 */
#include "reports/section_text.h"

#include <algorithm>

namespace tolva {
namespace {

struct Run {
  size_t begin;
  size_t end;
};

std::string Describe(const ReportField& f, std::string_view what) {
  return "field at line " + std::to_string(f.line) + " column " + std::to_string(f.col) + " " +
         std::string(what);
}

}  // namespace

// Leaves *error untouched on success, so the caller passes it in empty to tell the outcomes apart.
SectionText BuildSectionText(const Section& section, std::string* error) {
  SectionText st;
  std::vector<Run> runs;
  std::vector<size_t> line_starts = {0};
  const std::string_view src = section.text;
  bool after_lf = true;  // line 1 begins where the section does
  for (size_t i = 0; i < src.size(); ++i) {
    const char c = src[i];
    if (c == '{') {
      const size_t close = src.find('}', i);
      size_t n = 0;
      bool digits = close != std::string_view::npos && close > i + 1;
      for (size_t j = i + 1; digits && j < close; ++j) {
        if (src[j] < '0' || src[j] > '9') digits = false;
        n = n * 10 + (src[j] - '0');
      }
      if (!digits) {
        *error = "malformed blank run at character " + std::to_string(i);
        return st;
      }
      runs.push_back({st.text.size(), st.text.size() + n});
      st.text.append(n, ' ');
      i = close;
      after_lf = false;
      continue;
    }
    st.text.push_back(c);
    if (c == '\n') {
      ++st.lines;
      line_starts.push_back(st.text.size());
      after_lf = true;
    } else if (c == '\r' && after_lf) {
      line_starts.back() = st.text.size();
    } else {
      after_lf = false;
    }
  }

  std::vector<bool> taken(st.text.size(), false);
  for (const ReportField& f : section.fields) {
    const size_t width = static_cast<size_t>(f.Width());
    if (f.line < 1 || f.line > static_cast<int>(line_starts.size()) || f.col < 1 || width == 0) {
      *error = Describe(f, "is outside the section");
      return st;
    }
    const size_t at = line_starts[f.line - 1] + f.col - 1;
    // A single run must hold the whole field; two adjoining runs do not count as one. This also
    // keeps the indexing of taken inside the text.
    const bool inside = std::any_of(runs.begin(), runs.end(), [&](const Run& r) {
      return at >= r.begin && at + width <= r.end;
    });
    if (!inside) {
      *error = Describe(f, "does not lie inside its line");
      return st;
    }
    for (size_t k = at; k < at + width; ++k) {
      if (taken[k]) {
        *error = Describe(f, "overlaps another field");
        return st;
      }
      taken[k] = true;
    }
    // Pushed in field order, so an index means the same field here and in section.fields.
    st.offsets.push_back(at);
    st.values.push_back(0);
    st.pending.push_back(0);
  }
  for (size_t i = 0; i < section.fields.size(); ++i) {
    if (section.fields[i].kind == FieldKind::kFixed) {
      WriteField(st, section, i, section.fields[i].text);
    }
  }
  return st;
}

void WriteField(SectionText& st, const Section& section, size_t field, std::string_view value) {
  const size_t width = static_cast<size_t>(section.fields[field].Width());
  const size_t n = std::min(width, value.size());
  char* out = st.text.data() + st.offsets[field];
  std::copy_n(value.data(), n, out);
  std::fill(out + n, out + width, ' ');
}

// The view points into st.text, so it shows later writes and must not outlive st.
std::string_view FieldText(const SectionText& st, const Section& section, size_t field) {
  return std::string_view(st.text).substr(st.offsets[field], section.fields[field].Width());
}

}  // namespace tolva
