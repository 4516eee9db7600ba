// The PDF printer as a destination: where its files go and what they are
// named, and what a missing folder, a full disk or a missing font leave
// behind (nothing half-written). What the pages hold is checked for every
// printout in reports/pdf_printouts_test.cc.
#include "printers/printer_pdf.h"

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "printers/paper_feed.h"
#include "printers/printer_factory.h"
#include "testing/scratch_dir.h"
#include "testing/pdf_check.h"

namespace tolva {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// 24 December 2026, 17:05:09 local time.
std::time_t FixedNow() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 11;
  t.tm_mday = 24;
  t.tm_hour = 17;
  t.tm_min = 5;
  t.tm_sec = 9;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

PdfPrinter::Options At(std::time_t (*now)()) { return {.font_family = "", .now = now}; }

// Every name in `dir`, hidden temporary files included, sorted.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// `n` pages of 66 lines, each line numbered.
std::string Pages(int n) {
  std::string s = "\r";
  for (int i = 0; i < n * 66; ++i) s += "LINE " + std::to_string(i) + "\n\r";
  return s;
}

TEST(PaperFeedTest, CutsTheStreamIntoFormsAsTheLinePrinterDoes) {
  struct Case {
    const char* what;
    std::string bytes;
    int lines;
    std::vector<PaperFeed::Page> pages;
  };
  const Case cases[] = {
      {"lines on a form of three", "\rA\n\rB\n\rC\n\rD\n\r", 3, {{"A", "B", "C"}, {"D", "", ""}}},
      {"the paper only reaching a page is no page", "A\n\n\n\r\r", 3, {{"A", "", ""}}},
      {"a form fed through blank is a page", "\r\n\n\n\r", 3, {{"", "", ""}}},
      {"LF keeps the column, CR returns", "AB\nCD\rE\n", 2, {{"AB", "E CD"}}},
      {"a blank leaves what is under it", "ABC\r X \r  ", 1, {{"AXC"}}},
      {"code-page bytes as they are", "M\x9aLLER \xcd\n", 1, {{"M\x9aLLER \xcd"}}},
      {"no paging is 66 lines to the form", std::string(67, '\n'), 0,
       {std::vector<std::string>(66), std::vector<std::string>(66)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<PaperFeed::Page> got;
    PaperFeed feed(c.lines, [&](const PaperFeed::Page& p) { got.push_back(p); });
    // In two pieces, as pages reach the printer.
    feed.Feed(std::string_view(c.bytes).substr(0, 3));
    feed.Feed(std::string_view(c.bytes).substr(3));
    feed.Finish();
    EXPECT_EQ(got, c.pages);
  }
}

TEST(PdfPrinterTest, FileNamesKeepLettersDigitsDashesUnderscoresAndDots) {
  const std::pair<std::string, std::string> cases[] = {
      {"STMT-00123-2027-03-31", "STMT-00123-2027-03-31"},
      {"STMT-A/1 2-2027", "STMT-A_1_2-2027"},
      {"STMT-M\x9a" "L:*?-x", "STMT-M_L___-x"},
      {"../up", "_._up"},
      {"", "printout"},
  };
  for (const auto& [name, file] : cases) EXPECT_EQ(PdfPrinter::FileNameOf(name), file) << name;
}

TEST(PdfPrinterTest, AFolderTakesEachRunByNameAndTimeAndEachDocumentByItsName) {
  ScratchDir dir;
  PdfPrinter pdf(dir.Path("") + "/", At(FixedNow));
  std::string reason;
  for (int run = 0; run < 2; ++run) {
    pdf.BeginRun({.name = "letter-statements", .lines = 66, .columns = 85});
    ASSERT_TRUE(pdf.Write("\r", &reason)) << reason;
    for (const char* doc : {"STMT-A 1-2027-03-31", "STMT-B2-2027-03-31", "STMT-A 1-2027-03-31"}) {
      pdf.BeginDocument(doc);
      ASSERT_TRUE(pdf.Write(Pages(1), &reason)) << reason;
    }
    ASSERT_TRUE(pdf.EndRun(&reason)) << reason;
  }
  // The second run in the same second does not replace the first; its
  // statements replace theirs. A name that came twice in a run is kept apart.
  EXPECT_EQ(Names(dir.path()),
            (std::vector<std::string>{"STMT-A_1-2027-03-31-2.pdf", "STMT-A_1-2027-03-31.pdf",
                                      "STMT-B2-2027-03-31.pdf",
                                      "letter-statements-20261224-170509-2.pdf",
                                      "letter-statements-20261224-170509.pdf"}));
  EXPECT_EQ(testing::ReadPdfInfo(dir.Path("letter-statements-20261224-170509.pdf")).pages, 3);
  EXPECT_EQ(testing::ReadPdfInfo(dir.Path("STMT-B2-2027-03-31.pdf")).pages, 1);
}

// A run with a style has each page that was marked drawn by it; a page
// whose marks are missing or of another length is drawn on the grid.
inline constexpr StyledCell kRightCell[] = {{.col = 1, .width = 20, .align = StyleAlign::kRight}};
inline constexpr StyledSection kStyledLines[] = {{.section = 0, .cells = kRightCell}};
inline constexpr PrintStyle kRightStyle{.sections = kStyledLines};

TEST(PdfPrinterTest, MarkedPagesAreDrawnByTheStyleAndOthersOnTheGrid) {
  ScratchDir dir;
  PdfPrinter pdf(dir.Path("styled.pdf"), At(FixedNow));
  std::string reason;
  pdf.BeginRun({.name = "styled", .lines = 66, .columns = 85, .style = &kRightStyle});
  const std::vector<LineMark> all(66, LineMark{0, 1});
  const std::vector<LineMark> short_marks(3, LineMark{0, 1});
  ASSERT_TRUE(pdf.Write("\r", &reason)) << reason;
  pdf.MarkPage(all);
  ASSERT_TRUE(pdf.Write(Pages(1), &reason)) << reason;
  pdf.MarkPage(short_marks);
  ASSERT_TRUE(pdf.Write(Pages(1), &reason)) << reason;
  ASSERT_TRUE(pdf.Write(Pages(1), &reason)) << reason;
  ASSERT_TRUE(pdf.EndRun(&reason)) << reason;
  const std::string file = dir.Path("styled.pdf");
  const PdfGeometry g = testing::GeometryOf(file);
  ASSERT_GT(g.char_pitch, 0);
  // Page 1: every number ends half a column short of column 21.
  int numbers = 0;
  for (const testing::WordBox& w : testing::WordBoxes(file)) {
    if (w.page != 1 || w.text == "LINE") continue;
    ++numbers;
    EXPECT_NEAR(w.x_max, g.left + 19.5 * g.char_pitch, 0.25) << w.text;
  }
  EXPECT_EQ(numbers, 66);
  // Pages 2 and 3: the lines where the line printer puts them.
  const std::vector<testing::TextPage> grid = testing::WordGrid(file, 66);
  ASSERT_EQ(grid.size(), 3u);
  for (int page : {1, 2}) {
    for (int line = 0; line < 66; ++line)
      EXPECT_EQ(grid[page][line], "LINE " + std::to_string(line)) << "page " << page + 1;
  }
}

TEST(PdfPrinterTest, AFileIsReplacedByEachRunAndDocumentsStayInIt) {
  ScratchDir dir;
  auto printer = MakePrinter(("pdf:" + dir.Path("out.pdf")).c_str());
  EXPECT_EQ(printer->Name(), "pdf:" + dir.Path("out.pdf"));
  std::string reason;
  for (int pages : {3, 2}) {
    printer->BeginRun({.name = "detailed-report", .lines = 66, .columns = 85});
    printer->BeginDocument("STMT-1");
    ASSERT_TRUE(printer->Write(Pages(pages), &reason)) << reason;
    ASSERT_TRUE(printer->EndRun(&reason)) << reason;
  }
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"out.pdf"});
  EXPECT_EQ(testing::ReadPdfInfo(dir.Path("out.pdf")).pages, 2);
  // A run that put nothing on paper writes no file.
  fs::remove(dir.Path("out.pdf"));
  ASSERT_TRUE(printer->Write("\r\r", &reason));
  ASSERT_TRUE(printer->EndRun(&reason));
  EXPECT_TRUE(Names(dir.path()).empty());
}

TEST(PdfPrinterTest, AMissingFolderIsReportedAndTheRetryWritesTheWholeFile) {
  ScratchDir dir;
  const std::string folder = dir.Path("month-end") + "/";
  PdfPrinter pdf(folder, At(FixedNow));
  pdf.BeginRun({.name = "letter-statements", .lines = 66, .columns = 85});
  std::string reason;
  const std::string page = Pages(1);
  ASSERT_FALSE(pdf.Write(page, &reason));
  EXPECT_EQ(reason, "cannot write the PDF: No such file or directory");
  fs::create_directory(folder);
  ASSERT_TRUE(pdf.Write(page, &reason)) << reason;  // the same page again
  ASSERT_TRUE(pdf.Write(Pages(1), &reason)) << reason;
  ASSERT_TRUE(pdf.EndRun(&reason)) << reason;
  EXPECT_EQ(Names(folder), std::vector<std::string>{"letter-statements-20261224-170509.pdf"});
  EXPECT_EQ(testing::ReadPdfInfo(folder + "letter-statements-20261224-170509.pdf").pages, 2);
}

TEST(PdfPrinterTest, APageGivenUpLeavesNoFileAndSaysSo) {
  struct Case {
    const char* what;
    std::string target;  // in the scratch directory
    PdfPrinter::Options options;
    const char* reason;
  };
  const Case cases[] = {
      {"a path through a file", "plain/x.pdf", {}, "cannot write the PDF: Not a directory"},
      {"a font that is not installed", "out.pdf", {.font_family = "No Such Font Mono", .now = {}},
       "font not found: No Such Font Mono"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::ofstream(dir.Path("plain")) << "a file, not a folder";
    PdfPrinter pdf(dir.Path(c.target), c.options);
    std::string reason;
    ASSERT_FALSE(pdf.Write(Pages(1), &reason));
    EXPECT_TRUE(reason.starts_with(c.reason)) << reason;
    // The next page instead of the retry: the first is lost, so is the PDF.
    EXPECT_FALSE(pdf.Write(Pages(1) + "more", &reason));
    EXPECT_EQ(reason, "page given up: no PDF written");
    EXPECT_FALSE(pdf.EndRun(&reason));
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"plain"});
    // The next run begins afresh.
    EXPECT_TRUE(pdf.EndRun(&reason));
  }
}

// A full disk, on a small file system of its own. Mounting needs root; the
// test is skipped where it cannot mount.
class FullDiskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mount_ = dir_.Path("disk");
    fs::create_directory(mount_);
    if (mount("tolva-test", mount_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "cannot mount a small file system here";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) umount(mount_.c_str());
  }
  // Fills the disk but for `room` bytes.
  void Fill(size_t room) {
    const auto space = fs::space(mount_);
    std::ofstream(mount_ + "/filler") << std::string(space.available - room, 'x');
  }
  ScratchDir dir_;
  std::string mount_;
  bool mounted_ = false;
};

TEST_F(FullDiskTest, TheRetryAfterSpaceIsFreedFinishesTheFileAndGivingUpLeavesNothing) {
  for (bool retry : {true, false}) {
    SCOPED_TRACE(retry ? "retried" : "given up");
    Fill(8 * 1024);
    PdfPrinter pdf(mount_ + "/out.pdf");
    pdf.BeginRun({.name = "detailed-report", .lines = 66, .columns = 85});
    std::string reason;
    bool failed = false;
    std::string page;
    for (int i = 0; i < 40 && !failed; ++i) {
      page = Pages(1);
      failed = !pdf.Write(page, &reason);
    }
    ASSERT_TRUE(failed) << "the disk never filled";
    EXPECT_EQ(reason, "cannot write the PDF: No space left on device");
    fs::remove(mount_ + "/filler");
    if (retry) {
      ASSERT_TRUE(pdf.Write(page, &reason)) << reason;
      ASSERT_TRUE(pdf.EndRun(&reason)) << reason;
      EXPECT_EQ(Names(mount_), std::vector<std::string>{"out.pdf"});
      std::string report;
      EXPECT_TRUE(testing::QpdfCheck(mount_ + "/out.pdf", &report)) << report;
      fs::remove(mount_ + "/out.pdf");
    } else {
      EXPECT_FALSE(pdf.EndRun(&reason));
      EXPECT_EQ(reason, "page given up: no PDF written");
      EXPECT_TRUE(Names(mount_).empty());
    }
  }
}

}  // namespace
}  // namespace tolva
