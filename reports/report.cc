#include "reports/report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "context/context.h"
#include "reports/printer_output.h"
#include "reports/rounding.h"
#include "reports/section_text.h"

namespace tolva {

// An accumulator of a definition: where it lies, its mask's digits, and
// its value as a whole number of the mask's units while it is one, so that
// adding an amount in cents is an addition of whole numbers. While it is,
// the section's value of the field is not kept up to date: Value gives it.
struct AccumulatorRef {
  const ReportField* field = nullptr;
  int section = -1;
  size_t index = 0;
  MaskRounding rounding;
  bool in_units = false;
  int64_t units = 0;
};

// What a definition keeps between prints: its section texts (header,
// footer, then the body sections, each once), its accumulators, and
// whether it is open.
struct ReportState {
  explicit ReportState(Context& ctx) : run(ctx) {}

  std::vector<const Section*> sections;
  std::vector<SectionText> texts;
  std::vector<AccumulatorRef> accumulators;
  int header = -1;
  int footer = -1;
  bool open = false;
  int body_lines = 0;            // printed since the header of the current page
  PrinterRun run;  // where the sections are queued
  // For a definition with a PDF style: each section's place in the body
  // (-1 for the header and the footer), and the current page's lines.
  std::vector<int16_t> body_place;
  std::vector<LineMark> marks;

  // A listing prints the same section for every record: the last one
  // found is tried first.
  mutable int last_found = -1;
  int Find(const Section* s) const {
    if (last_found >= 0 && sections[last_found] == s) return last_found;
    for (size_t i = 0; i < sections.size(); ++i) {
      if (sections[i] == s) return last_found = static_cast<int>(i);
    }
    return -1;
  }
  int Add(const Section* s) {
    if (s == nullptr) return -1;
    int i = Find(s);
    if (i >= 0) return i;
    std::string error;
    texts.push_back(BuildSectionText(*s, &error));
    if (!error.empty()) {
      // A fault in static data: every test that prints the report shows it.
      std::fprintf(stderr, "report definition fault: %s\n", error.c_str());
      std::abort();
    }
    sections.push_back(s);
    return static_cast<int>(sections.size()) - 1;
  }
};

namespace {

struct ReportStates {
  std::unordered_map<const ReportDef*, std::unique_ptr<ReportState>> by_def;
};

ReportState& StateOf(Context& ctx, const ReportDef& def) {
  auto& slot = ctx.locals.Get<ReportStates>().by_def[&def];
  if (!slot) {
    slot = std::make_unique<ReportState>(ctx);
    slot->header = slot->Add(def.header);
    slot->footer = slot->Add(def.footer);
    slot->body_place.assign(slot->sections.size(), -1);
    for (size_t place = 0; place < def.body.size(); ++place) {
      const Section* s = def.body[place];
      if (s != nullptr && (s == def.header || s == def.footer)) {
        std::fprintf(stderr, "report definition fault: header or footer used as a body section\n");
        std::abort();
      }
      const int at = slot->Add(s);
      if (at >= 0 && static_cast<size_t>(at) >= slot->body_place.size())
        slot->body_place.push_back(static_cast<int16_t>(place));
    }
    for (size_t s = 0; s < slot->sections.size(); ++s) {
      const auto& fields = slot->sections[s]->fields;
      for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].kind != FieldKind::kAccumulator) continue;
        slot->accumulators.push_back(
            {&fields[i], static_cast<int>(s), i, RoundingOf(fields[i].pic.mask)});
      }
    }
  }
  return *slot;
}

struct FieldRef {
  int section = -1;
  size_t field = 0;
};

[[noreturn]] void NotInReport(const ReportField& f) {
  std::fprintf(stderr, "report field at line %d column %d is not in this report\n", f.line, f.col);
  std::abort();
}

FieldRef Locate(const ReportState& st, const ReportField& f) {
  for (size_t s = 0; s < st.sections.size(); ++s) {
    const auto& fields = st.sections[s]->fields;
    for (size_t i = 0; i < fields.size(); ++i) {
      if (&fields[i] == &f) return {static_cast<int>(s), i};
    }
  }
  NotInReport(f);
}

// Running totals are set and read at every record: their places are found
// once, when the definition is first used.
AccumulatorRef& AccumulatorOf(ReportState& st, const ReportField& f) {
  for (AccumulatorRef& a : st.accumulators) {
    if (a.field == &f) return a;
  }
  NotInReport(f);
}

// The value an accumulator's text reads back as.
double ValueOf(const ReportState& st, const AccumulatorRef& a) {
  return a.in_units ? UnitsValue(a.units, a.rounding) : st.texts[a.section].values[a.index];
}

}  // namespace

Report::Report(Context& ctx, const ReportDef& def)
    : ctx_(ctx), def_(def), state_(StateOf(ctx, def)), hold_(ctx.files) {}

void Report::Open() {
  if (state_.open) return;
  state_.open = true;
  state_.body_lines = 0;
  auto lines_of = [&](int s) { return s < 0 ? 0 : state_.texts[s].lines; };
  const int form_lines =
      def_.page_length > 0 ? lines_of(state_.header) + def_.page_length + lines_of(state_.footer)
                           : 0;
  const PrintStyle* style = form_lines > 0 ? def_.pdf_style : nullptr;
  state_.marks.assign(style != nullptr ? form_lines : 0, LineMark{});
  state_.run.Begin({.name = def_.name,
                    .lines = form_lines,
                    .columns = def_.paper_columns,
                    .style = style});
  ctx_.REPORT_LINE = 1;
  ctx_.REPORT_PAGE = 0;
  StartPage();
}

void Report::SendInitialReturn() { state_.run.Queue("\r"); }

void Report::BeginDocument(std::string_view name) { state_.run.BeginDocument(name); }

void Report::Print(const Section& section) {
  if (!state_.open) Open();
  const int s = state_.Find(&section);
  if (s < 0) {
    std::fprintf(stderr, "section printed is not in this report\n");
    std::abort();
  }
  if (s == state_.header) {
    StartPage();
    return;
  }
  if (s == state_.footer) {
    EndPage();
    return;
  }
  const int lines = state_.texts[s].lines;
  if (def_.page_length > 0 && lines > 0 && state_.body_lines + lines > def_.page_length) {
    const bool ended = EndPage();
    StartPage();
    if (!ended) return;
  }
  if (!section.fields.empty()) WriteBound(s);
  for (int i = 0; i < lines && !state_.marks.empty(); ++i) {
    const size_t at = static_cast<size_t>(ctx_.REPORT_LINE - 1 + i);
    if (at < state_.marks.size()) state_.marks[at] = {state_.body_place[s], static_cast<int16_t>(i + 1)};
  }
  state_.run.Queue(state_.texts[s].text);
  ctx_.REPORT_LINE = static_cast<int16_t>(ctx_.REPORT_LINE + lines);
  state_.body_lines += lines;
}

void Report::Close() {
  if (!state_.open) return;
  EndPage();
  state_.run.End();
  state_.open = false;
}

void Report::StartPage() {
  ++ctx_.REPORT_PAGE;
  ctx_.REPORT_LINE = 1;
  if (state_.header >= 0) {
    WriteBound(state_.header);
    state_.run.Queue(state_.texts[state_.header].text);
    ctx_.REPORT_LINE = static_cast<int16_t>(state_.texts[state_.header].lines + 1);
  }
  state_.body_lines = 0;
  std::fill(state_.marks.begin(), state_.marks.end(), LineMark{});
}

bool Report::EndPage() {
  if (state_.footer < 0) return true;
  int fill = 0;
  if (def_.page_length > 0 && state_.body_lines < def_.page_length) {
    fill = def_.page_length - state_.body_lines;
  }
  ctx_.REPORT_LINE = static_cast<int16_t>(ctx_.REPORT_LINE + fill);
  WriteBound(state_.footer);
  const SectionText& footer = state_.texts[state_.footer];
  state_.run.Queue("\r");
  state_.run.Queue(std::string(fill, '\n'));
  state_.run.Queue(footer.text);
  // The page is complete: it goes to the printer now.
  if (!state_.marks.empty()) state_.run.MarkPage(state_.marks);
  const bool sent = state_.run.Flush();
  ctx_.REPORT_LINE = static_cast<int16_t>(ctx_.REPORT_LINE + footer.lines);
  state_.body_lines += footer.lines;
  return sent;
}

void Report::WriteBound(int s) {
  const Section& section = *state_.sections[s];
  SectionText& st = state_.texts[s];
  for (size_t i = 0; i < section.fields.size(); ++i) {
    const ReportField& f = section.fields[i];
    if (f.kind == FieldKind::kText) {
      WriteField(st, section, i, f.var(ctx_).text());
    } else if (f.kind == FieldKind::kPicture) {
      WriteField(st, section, i, FormatVar(f.var(ctx_), f.pic));
    }
  }
  WritePending(s);
}

void Report::WritePending(int s) {
  const Section& section = *state_.sections[s];
  SectionText& st = state_.texts[s];
  for (size_t i = 0; i < section.fields.size(); ++i) {
    if (!st.pending[i]) continue;
    const double value = ValueOf(state_, AccumulatorOf(state_, section.fields[i]));
    WriteField(st, section, i, FormatNumber(value, section.fields[i].pic.mask));
    st.pending[i] = 0;
  }
}

void Report::Set(const ReportField& accumulator, double value) {
  Store(AccumulatorOf(state_, accumulator), value);
}

void Report::Store(AccumulatorRef& a, double value) {
  SectionText& st = state_.texts[a.section];
  // The value the text will read back as. Where that is plain without
  // printing (almost always), the text is written only when it is printed.
  double rounded = 0;
  a.in_units = RoundForMask(value, a.rounding, &rounded, &a.units);
  if (a.in_units) {
    st.values[a.index] = rounded;
    st.pending[a.index] = 1;
    return;
  }
  const std::string_view mask = a.field->pic.mask;
  const Section& section = *state_.sections[a.section];
  WriteField(st, section, a.index, FormatNumber(value, mask));
  st.pending[a.index] = 0;
  if (!ParseNumber(FieldText(st, section, a.index), mask, &st.values[a.index])) {
    st.values[a.index] = value;  // overflowed: the text shows asterisks
  }
}

void Report::Add(const ReportField& accumulator, double value) {
  AccumulatorRef& a = AccumulatorOf(state_, accumulator);
  SectionText& st = state_.texts[a.section];
  // An amount in cents to a total in cents: the sum of whole numbers is
  // what rounding the sum of the doubles gives (reports/rounding.h).
  int64_t sum = 0;
  if (a.in_units && AddWholeUnits(a.units, value, a.rounding, &sum)) {
    a.units = sum;
    st.pending[a.index] = 1;
    return;
  }
  Store(a, ValueOf(state_, a) + value);
}

void Report::StoreToday(const ReportField& accumulator) {
  AccumulatorRef& a = AccumulatorOf(state_, accumulator);
  a.in_units = false;
  const int32_t today = ctx_.platform.clock->Today();
  state_.texts[a.section].values[a.index] = today;
  state_.texts[a.section].pending[a.index] = 0;
  WriteField(state_.texts[a.section], *state_.sections[a.section], a.index, FormatDate(today));
}

void Report::Assign(const ReportField& fixed, std::string_view text) {
  const FieldRef r = Locate(state_, fixed);
  state_.texts[r.section].pending[r.field] = 0;
  WriteField(state_.texts[r.section], *state_.sections[r.section], r.field, text);
}

std::string_view Report::Text(const Section& section) {
  const int s = state_.Find(&section);
  if (s < 0) return {};
  WritePending(s);
  return state_.texts[s].text;
}

}  // namespace tolva
