// Walks every report definition for layout faults: a line wider than the
// form it prints on, a field outside the blank run of its line, and a page
// whose header, body and footer do not add up to the form's length (the
// printer is set to that length; no form feed is ever sent).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/printouts.h"
#include "platform/print_style.h"
#include "reports/printouts.h"
#include "reports/section_text.h"

namespace tolva {
namespace {

// The widest run of characters between two line ends (a CR brings the head
// back to column 1, so the run after it starts over).
int WidestLine(std::string_view text) {
  int widest = 0, run = 0;
  for (char c : text) {
    run = (c == '\n' || c == '\r') ? 0 : run + 1;
    widest = std::max(widest, run);
  }
  return widest;
}

// A PDF style's faults: a section it names that the body does not have,
// printed text that no cell of its line shows (rules aside: runs of "=",
// "-" and "_" are drawn as lines), cells of a line that overlap or run
// past the form.
void StyleProblems(const NamedReport& nr, std::vector<std::string>* out) {
  const ReportDef& def = *nr.report;
  if (def.pdf_style == nullptr) return;
  for (const StyledSection& styled : def.pdf_style->sections) {
    const std::string what = "the PDF style's section " + std::to_string(styled.section + 1);
    if (styled.section < 0 || static_cast<size_t>(styled.section) >= def.body.size()) {
      out->push_back(what + " is not in the body");
      continue;
    }
    const auto covered = [&](int line, int col) {
      return std::any_of(styled.cells.begin(), styled.cells.end(), [&](const StyledCell& c) {
        return c.line == line && col >= c.col && col < c.col + c.width;
      });
    };
    for (const ReportField& f : def.body[styled.section]->fields) {
      for (int i = 0; i < f.Width(); ++i) {
        if (f.kind == FieldKind::kFixed &&
            std::string_view("=-_ ").find(f.text[static_cast<size_t>(i)]) != std::string_view::npos)
          continue;
        if (!covered(f.line, f.col + i)) {
          out->push_back(what + ": line " + std::to_string(f.line) + " column " +
                         std::to_string(f.col + i) + " is printed but in no cell");
          break;
        }
      }
    }
    for (const StyledCell& a : styled.cells) {
      if (a.col < 1 || a.col + a.width - 1 > nr.form_width)
        out->push_back(what + ": a cell of line " + std::to_string(a.line) + " runs off the form");
      for (const StyledCell& b : styled.cells)
        if (&a < &b && a.line == b.line && a.col < b.col + b.width && b.col < a.col + a.width)
          out->push_back(what + ": cells overlap on line " + std::to_string(a.line));
    }
  }
}

std::vector<std::string> Problems(const NamedReport& nr) {
  std::vector<std::string> out;
  const ReportDef& def = *nr.report;
  // Lines a section advances the paper by; -1 when it does not build.
  auto check = [&](const Section* section, const std::string& what) {
    if (!section) return 0;
    std::string error;
    SectionText st = BuildSectionText(*section, &error);
    if (!error.empty()) {
      out.push_back(what + ": " + error);
      return -1;
    }
    const int width = WidestLine(st.text);
    if (width > nr.form_width) {
      out.push_back(what + " has a line of " + std::to_string(width) +
                    " characters, the form holds " + std::to_string(nr.form_width));
    }
    return st.lines;
  };
  const int header = check(def.header, "the header");
  const int footer = check(def.footer, "the footer");
  for (size_t i = 0; i < def.body.size(); ++i) {
    check(def.body[i], "body section " + std::to_string(i + 1));
  }
  if (header >= 0 && footer >= 0 && header + def.page_length + footer != nr.form_lines) {
    out.push_back("header " + std::to_string(header) + " + page length " +
                  std::to_string(def.page_length) + " + footer " + std::to_string(footer) +
                  " lines make no page of " + std::to_string(nr.form_lines));
  }
  StyleProblems(nr, &out);
  return out;
}

std::vector<NamedReport> AllPrintouts() {
  std::vector<NamedReport> all;
  for (auto list : {DailyReportPrintouts(), PeriodReportPrintouts(), PaymentListingPrintouts(),
                    AccountListingPrintouts(), LabelsPrintouts(), FormatListingPrintouts(),
                    SmallStatementPrintouts(), LetterStatementPrintouts(), AgingPrintouts(),
                    HistoryPrintouts(), AccountHistoryPrintouts(), ActivityStatementPrintouts(),
                    PeriodJournalPrintouts()}) {
    all.insert(all.end(), list.begin(), list.end());
  }
  return all;
}

TEST(ReportDefinitions, EveryReportIsSound) {
  auto all = AllPrintouts();
  EXPECT_EQ(all.size(), 15u);
  for (const NamedReport& nr : all) {
    std::string joined;
    for (const std::string& p : Problems(nr)) joined += "\n  " + p;
    EXPECT_EQ(joined, "") << nr.name;
  }
}

// The walk must find what it looks for: each fixture has one fault.
constexpr Section kTwoLines{.text = "\n\n\r"};
constexpr Section kWide{.text = "{81}\n\r\r"};
constexpr ReportField kPastItsRun[] = {{.kind = FieldKind::kFixed, .col = 8, .text = "TOTAL"}};
constexpr Section kFieldOutside{.text = "{10}\n\r\r", .fields = kPastItsRun};
constexpr const Section* kWideBody[] = {&kWide};
constexpr const Section* kOutsideBody[] = {&kFieldOutside};
constexpr ReportDef kWideReport{.page_length = 64, .header = &kTwoLines, .body = kWideBody};
constexpr ReportDef kOutsideReport{.page_length = 64, .header = &kTwoLines, .body = kOutsideBody};
constexpr ReportDef kShortPage{.page_length = 63, .header = &kTwoLines};
constexpr ReportField kTwoWords[] = {{.kind = FieldKind::kFixed, .col = 1, .text = "TOTAL ===="},
                                     {.kind = FieldKind::kFixed, .col = 12, .text = "DUE"}};
constexpr Section kTwoFields{.text = "{20}\n\r\r", .fields = kTwoWords};
constexpr const Section* kStyledBody[] = {&kTwoFields};
constexpr StyledCell kOnlyTheFirst[] = {{.col = 1, .width = 6}};
constexpr StyledSection kLeavesOneOut[] = {{.section = 0, .cells = kOnlyTheFirst}};
constexpr PrintStyle kMissingCell{.sections = kLeavesOneOut};
constexpr ReportDef kUnstyledField{.page_length = 64,
                                   .header = &kTwoLines,
                                   .body = kStyledBody,
                                   .pdf_style = &kMissingCell};
constexpr NamedReport kFaulty[] = {
    {.name = "a line wider than the form", .report = &kWideReport},
    {.name = "a field past its blank run", .report = &kOutsideReport},
    {.name = "a page one line short", .report = &kShortPage},
    {.name = "a printed word in no cell of the PDF style", .report = &kUnstyledField},
};

TEST(ReportDefinitions, FaultsAreFound) {
  for (const NamedReport& nr : kFaulty) EXPECT_EQ(Problems(nr).size(), 1u) << nr.name;
  // The same page on the form it fits.
  EXPECT_TRUE(Problems({.name = "fits", .report = &kShortPage, .form_lines = 65}).empty());
}

}  // namespace
}  // namespace tolva
