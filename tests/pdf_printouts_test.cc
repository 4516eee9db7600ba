// Every printout printed as PDF beside the same run as text: the PDF's
// pages are the text's pages on paper, line for line and column for column,
// on paper of the printout's form, and the file is sound.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "platform/key_codes.h"
#include "printers/printer_pdf.h"
#include "reports/print_test_fixture.h"
#include "reports/reports.h"
#include "testing/pdf_check.h"

namespace tolva {
namespace {

namespace fs = std::filesystem;
using testing::TextPage;

constexpr int32_t kJan1 = testing::kTestToday;

// Hands every call to the capturing printer and to the PDF printer, so the
// text and the PDF of one run can be compared.
class TeePrinter : public Printer {
 public:
  TeePrinter(Printer& text, Printer& pdf) : text_(text), pdf_(pdf) {}
  std::string Name() const override { return pdf_.Name(); }
  bool Write(std::string_view bytes, std::string* reason) override {
    return text_.Write(bytes, reason) && pdf_.Write(bytes, reason);
  }
  bool EndRun(std::string* reason) override {
    return text_.EndRun(reason) && pdf_.EndRun(reason);
  }
  void BeginRun(const PrintForm& form) override {
    text_.BeginRun(form);
    pdf_.BeginRun(form);
  }
  void BeginDocument(std::string_view name) override {
    text_.BeginDocument(name);
    pdf_.BeginDocument(name);
  }
  void MarkPage(std::span<const LineMark> lines) override {
    text_.MarkPage(lines);
    pdf_.MarkPage(lines);
  }

 private:
  Printer& text_;
  Printer& pdf_;
};

struct Printout {
  const char* name;
  void (*print)(Context&);
  int lines;
  int columns;
};

void PrintTo(const Printout& p, std::ostream* os) { *os << p.name; }

const Printout kPrintouts[] = {
    {"daily-report", DALYRPTPR, 66, 85},       {"detailed-report", DETPRDPRNT, 66, 85},
    {"summary-report", SUMPRDPRNT, 66, 85},    {"payment-listing", PMTLIST, 66, 85},
    {"account-listing", LSTACCTS, 66, 85},     {"labels", PRTLABELS, 6, 40},
    {"format-listing", CONAMLIST, 66, 85},     {"small-statements", PRSMSTMTS, 42, 85},
    {"letter-statements", LTRSIZSTMT, 66, 85},
};

class PdfPrintoutTest : public ::testing::TestWithParam<Printout>, public testing::PrintWorld {
 protected:
  // PrintWorld is built before the members, so dir is ready for out. The PDF printer is made
  // before its folder exists; the folder has to be there only when something is printed.
  PdfPrintoutTest() : out(dir + "/out/"), pdf(out), tee(fake.printer, pdf) {
    fs::create_directory(out);
    fake.platform.printer = &tee;
    ctx.LAST_DATE = kJan1;
    ctx.STATEMENT_DATE = "JANUARY 1 1990";
    // Code-page letters and box drawing, and amounts no double holds
    // exactly.
    AddCustomer("A0001", "ACME CO", "1 MAIN ST", "SPRINGFIELD IL 62701", 2175550199, "Y");
    // The literal is split after \xe1 because a hex escape takes every hex digit that follows, and
    // the E would become part of it. "R\x82" "F-1" below is split for its F.
    AddCustomer("B0002", "M\x9aLLER GMBH", "HAUPTSTRA\xe1" "E 5", "K\x94LN", 0, "Y");
    for (int i = 3; i <= 22; ++i) {
      AddCustomer(testing::Numbered('C', i), "CUSTOMER " + std::to_string(i), "", "", 0, "N");
    }
    const double amounts[] = {89.95, 33.33, 0.07, 143.32, -12.5};
    // Eight rounds of the five amounts, dated from 40 days before kJan1 to the day before it. This
    // many charges make the statement of A0001 longer than one form, which PdfStatementsTest
    // expects.
    for (int i = 0; i < 40; ++i) {
      AddCharge("A0001", "ACME CO", kJan1 - 40 + i, amounts[i % 5], "INV-" + std::to_string(i),
                "SERVICE");
    }
    AddCharge("B0002", "M\x9aLLER GMBH", kJan1, 143.32, "R\x82" "F-1", "\xc9\xcd\xcd PARTS \xcd\xbb");
    AddCharge("B0002", "M\x9aLLER GMBH", kJan1, -0.07, "", "CREDIT");
    AddPayment("A0001", "ACME CO", kJan1, 89.95, "CHECK 1001");
    AddPayment("B0002", "M\x9aLLER GMBH", kJan1, 33.33, "\xab CHECK \xbb");
    ConRecord con = testing::SampleFormat("01", "\xcd\xcd STATEMENT \xcd\xcd");
    AddFormat(con);
    AddFormat(testing::SampleFormat("02", "INVOICE"));
    ctx.CON = con;
  }

  std::vector<fs::path> Files(const std::string& prefix) const {
    std::vector<fs::path> found;
    for (const auto& e : fs::directory_iterator(out)) {
      if (e.path().filename().string().starts_with(prefix)) found.push_back(e.path());
    }
    // Directory order is unspecified; sorting lets the tests match files to statements by
    // position.
    std::sort(found.begin(), found.end());
    return found;
  }

  // Members are initialised in this order, and each one uses the one before it: keep out, pdf, tee
  // as they stand.
  std::string out;
  PdfPrinter pdf;
  TeePrinter tee;
};

// The PDF's pages equal `expected`, through both ways pdftotext reads them,
// and the file is sound and of the form's size.
void ExpectPages(const std::string& file, const std::vector<TextPage>& expected, int lines,
                 int columns) {
  SCOPED_TRACE(file);
  std::string report;
  EXPECT_TRUE(testing::QpdfCheck(file, &report)) << report;
  const testing::PdfInfo info = testing::ReadPdfInfo(file);
  EXPECT_EQ(info.pages, static_cast<int>(expected.size()));
  // In points: 85 columns by 66 lines come to 612 by 792, US letter size.
  EXPECT_DOUBLE_EQ(info.width, columns * 7.2);
  EXPECT_DOUBLE_EQ(info.height, lines * 12.0);
  const std::vector<TextPage> grid = testing::WordGrid(file, lines);
  const std::vector<TextPage> layout = testing::LayoutText(file);
  ASSERT_EQ(grid.size(), expected.size());
  ASSERT_EQ(layout.size(), expected.size());
  for (size_t p = 0; p < expected.size(); ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    // The word grid has to match blank lines and all; the layout text is compared by its non-empty
    // lines only.
    EXPECT_EQ(grid[p], expected[p]);
    EXPECT_EQ(testing::NonEmptyLines(layout[p]), testing::NonEmptyLines(expected[p]));
  }
}

TEST_P(PdfPrintoutTest, EveryPageIsThePageOnPaper) {
  const Printout& p = GetParam();
  p.print(ctx);
  ASSERT_EQ(fake.printer.forms.size(), 1u);
  EXPECT_EQ(fake.printer.forms[0], (testing::CapturePrinter::Form{p.name, p.lines, p.columns}));

  const std::vector<TextPage> pages = testing::PaperPages(printed(), p.lines);
  ASSERT_FALSE(pages.empty());
  const std::vector<fs::path> files = Files(p.name);
  ASSERT_EQ(files.size(), 1u) << "one file for the run";
  // NAME-YYYYMMDD-HHMMSS.pdf
  EXPECT_EQ(files[0].filename().string().size(), std::string(p.name).size() + 20);
  ExpectPages(files[0], pages, p.lines, p.columns);

  // The golden picture: the first page as a person sees it.
  EXPECT_EQ(testing::CheckFirstPageImage(files[0], dir + "/first.png", pages[0]), "");
}

// Where a printer can print: every glyph's box (the font's ascent to its
// descent, as pdftotext gives it) inside the paper's printable margin, a
// quarter inch on a sheet, the edges on a label; no ink rendered in the
// margin; every word on the one grid of evenly spaced lines and columns.
TEST_P(PdfPrintoutTest, EveryGlyphLiesInsideThePrintableArea) {
  const Printout& p = GetParam();
  p.print(ctx);
  const std::vector<fs::path> files = Files(p.name);
  ASSERT_EQ(files.size(), 1u);
  const std::string file = files[0].string();
  const PdfGeometry g = testing::GeometryOf(file);
  ASSERT_GT(g.line_pitch, 0);
  EXPECT_EQ(g.margin, p.lines == 6 ? 0 : 18) << "a label keeps only its edges";
  const std::vector<testing::WordBox> words = testing::WordBoxes(file);
  ASSERT_FALSE(words.empty());
  auto on_grid = [](double at, double pitch) {
    const double steps = at / pitch;
    return std::fabs(steps - std::round(steps)) < 0.01;
  };
  const double first_line = words[0].y_min - std::round((words[0].y_min - g.top) / g.line_pitch) *
                                                 g.line_pitch;
  for (const testing::WordBox& w : words) {
    SCOPED_TRACE("page " + std::to_string(w.page) + ": " + w.text);
    EXPECT_GE(w.x_min, g.margin - 1e-6);
    EXPECT_GE(w.y_min, g.margin - 1e-6);
    EXPECT_LE(w.x_max, g.width - g.margin + 1e-6);
    EXPECT_LE(w.y_max, g.height - g.margin + 1e-6);
    EXPECT_TRUE(on_grid(w.y_min - first_line, g.line_pitch)) << w.y_min;
    EXPECT_TRUE(on_grid(w.x_min - g.left, g.char_pitch)) << w.x_min;
  }
  if (g.margin > 0) {
    EXPECT_EQ(testing::InkInMargin(file, dir + "/page.png", g.margin), "");
  }
}
class PdfStatementsTest : public PdfPrintoutTest {};

TEST_P(PdfStatementsTest, EachStatementIsAFileOfItsOwnBesideTheRun) {
  const Printout& p = GetParam();
  p.print(ctx);
  const std::vector<TextPage> pages = testing::PaperPages(printed(), p.lines);
  const auto& marks = fake.printer.documents;
  // Only A0001 and B0002 were given charges and payments; the twenty C customers get no statement.
  ASSERT_EQ(marks.size(), 2u);
  // Where each statement's pages begin: the lines fed before its mark.
  std::vector<size_t> first;
  for (const auto& m : marks) {
    // Line feeds before the mark are the lines the paper has advanced. On a 42-line form 84 feeds
    // mean two full pages, so the statement would start at page index 2.
    const auto feeds = std::count(printed().begin(), printed().begin() + m.at, '\n');
    EXPECT_EQ(feeds % p.lines, 0) << "a statement starts at the top of a form";
    first.push_back(feeds / p.lines);
  }
  // An end mark, so that statement i spans first[i] up to but not including first[i + 1], the last
  // one too.
  first.push_back(pages.size());
  // In print order, which is also the sorted order Files returns, so index i means the same
  // statement in both.
  const char* names[] = {"STMT-A0001-1990-01-01.pdf", "STMT-B0002-1990-01-01.pdf"};
  const std::vector<fs::path> files = Files("STMT-");
  ASSERT_EQ(files.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(files[i].filename(), names[i]);
    ExpectPages(files[i], {pages.begin() + first[i], pages.begin() + first[i + 1]}, p.lines,
                p.columns);
  }
  EXPECT_GT(first[1] - first[0], 1u) << "the first statement runs over a form";
  EXPECT_EQ(Files(p.name).size(), 1u) << "and the whole run beside";
}

// The device-error prompt, as for every printer: Enter retries, Esc gives
// up; the console goes on either way.
class PdfPromptTest : public PdfPrintoutTest {
 protected:
  std::vector<std::string> prompts;
  void WatchPrompts(std::function<void()> on_prompt = nullptr) {
    fake.keyboard.on_key = [this, on_prompt](int) {
      prompts.push_back(ctx.screen.Line(12));
      if (on_prompt) on_prompt();
    };
  }
};

// No parameter exists under TEST_F, so GetParam must not be called in the tests of this fixture.
TEST_F(PdfPromptTest, AFolderMadeWhileThePromptShowsTakesTheWholeRunOnEnter) {
  const std::string folder = dir + "/month-end/";
  PdfPrinter missing(folder);
  fake.platform.printer = &missing;
  fake.keyboard.Push(kKeyEnter);
  WatchPrompts([&] { fs::create_directory(folder); });
  LTRSIZSTMT(ctx);
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_NE(prompts[0].find("cannot write the PDF: No such file or directory"), std::string::npos)
      << prompts[0];
  EXPECT_EQ(fake.keyboard.overrun(), 0);

  // The same run as text, for its pages.
  fake.platform.printer = &fake.printer;
  // The first run went straight to the missing printer and not through the tee, so printed() holds
  // this run alone.
  LTRSIZSTMT(ctx);
  const size_t pages = testing::PaperPages(printed(), 66).size();
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
  EXPECT_EQ(names.size(), 3u) << "the run and two statements";
  for (const std::string& name : names) {
    std::string report;
    EXPECT_TRUE(testing::QpdfCheck(folder + name, &report)) << report;
    if (name.starts_with("letter-statements-")) {
      EXPECT_EQ(testing::ReadPdfInfo(folder + name).pages, static_cast<int>(pages));
    }
  }
}

TEST_F(PdfPromptTest, AMissingFontIsNamedAndEscLeavesNothingBehind) {
  PdfPrinter no_font(out, {.font_family = "No Such Font Mono", .now = {}});
  fake.platform.printer = &no_font;
  fake.keyboard.Push(kKeyEsc);
  WatchPrompts();
  LTRSIZSTMT(ctx);
  // Esc gives up the whole run: the statements still to come do not prompt again.
  ASSERT_EQ(prompts.size(), 1u) << "asked once in the run";
  EXPECT_NE(prompts[0].find("font not found: No Such Font Mono"), std::string::npos)
      << prompts[0];
  EXPECT_EQ(fake.keyboard.overrun(), 0);
  EXPECT_TRUE(fs::is_empty(out));
}

// GoogleTest allows only letters, digits and underscores in these names, so daily-report becomes
// dailyreport.
std::string TestName(const ::testing::TestParamInfo<Printout>& info) {
  std::string name = info.param.name;
  std::erase(name, '-');
  return name;
}

INSTANTIATE_TEST_SUITE_P(All, PdfPrintoutTest, ::testing::ValuesIn(kPrintouts), TestName);
// Indexes 7 and 8 are small-statements and letter-statements, so a change to the order of
// kPrintouts has to be followed here.
INSTANTIATE_TEST_SUITE_P(Statements, PdfStatementsTest,
                         ::testing::Values(kPrintouts[7], kPrintouts[8]), TestName);

}  // namespace
}  // namespace tolva
