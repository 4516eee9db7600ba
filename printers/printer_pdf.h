// A printer that prints each run as pages of paper in a PDF file.
//
// The bytes of a run are cut into pages as the line printer cuts them, by
// the form the run announced (BeginRun: its lines and width, see
// printers/paper_feed.h), and each page is drawn in an embedded monospace
// font at 6 lines and 10 characters to the inch (printers/pdf_pages.h,
// loaded on the first run: printers/pdf_drawing.h); a printout with a
// style has its pages set by it (platform/print_style.h), each page by the
// marks told before the bytes that end it (MarkPage).
//
// `target` is a file or a folder (ending in "/"):
// - a file: each run replaces it;
// - a folder: each run is written as NAME-YYYYMMDD-HHMMSS.pdf, NAME the
//   printout's name and the time the run began ("-2", "-3" ... added when
//   that name is taken). The documents of a run (BeginDocument, one per
//   customer statement) are written besides as DOCUMENT.pdf each, replacing
//   a file of that name from an earlier run; within a run a name that
//   comes again gets "-2", "-3" ...
// Characters unfit for a file name (anything but letters, digits, "-", "_"
// and ".") are written as "_".
//
// Whole or nothing: every file is written under a hidden temporary name
// beside it and renamed when the run ends, so a file appears complete or
// not at all.
//
// Failures, each a false return with `*reason` a person understands:
// - the font is not installed: "font not found: DejaVu Sans Mono", or the
//   module that draws the pages cannot be loaded: "PDF printing is not
//   installed: ..." (see pdf_drawing.h); nothing of the Write is taken;
// - a file cannot be created or written (no such folder, no permission, a
//   full disk): "cannot write the PDF: No space left on device". What
//   was written is kept in memory (a page or so), and the retry of the same
//   bytes, or EndRun again, writes it, so nothing is lost or printed twice;
// - once a Write that failed is not retried (a page given up), the run can
//   only give an incomplete PDF: its temporary files are removed at once,
//   every later Write of the run and its EndRun fail with "page given up:
//   no PDF written", and no file of the run appears.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"
#include "printers/pdf_drawing.h"

namespace tolva {

class PaperFeed;

class PdfPrinter : public Printer {
 public:
  struct Options {
    std::string font_family;                 // empty: kPdfFontFamily
    std::function<std::time_t()> now;        // empty: the system clock
  };

  explicit PdfPrinter(std::string target);
  PdfPrinter(std::string target, Options options);
  // Ends a run left open, as EndRun does; removes what it cannot finish.
  ~PdfPrinter() override;
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;

  // "pdf:" and the target.
  std::string Name() const override { return "pdf:" + target_; }
  bool Write(std::string_view bytes, std::string* reason) override;
  bool EndRun(std::string* reason) override;
  void BeginRun(const PrintForm& form) override;
  void BeginDocument(std::string_view name) override;
  void MarkPage(std::span<const LineMark> lines) override;

  // `name` with the characters unfit for a file name replaced.
  static std::string FileNameOf(std::string_view name);

 private:
  struct OutFile;

  bool StartRun(std::string* reason);
  void TakePage(const std::vector<std::string>& lines);
  OutFile& Open(std::string final_path, int lines, int columns, const std::string& title);
  void CloseDocument();
  bool FlushAll(std::string* reason);
  bool Spoil(std::string* reason);
  void Discard();
  std::string RunPath() const;
  std::string UniquePath(const std::string& base) const;

  std::string target_;
  bool folder_;
  Options options_;
  PdfFontPtr font_;

  // The form announced for the next run, and the run's.
  std::string next_name_;
  int next_lines_ = 66;
  int next_columns_ = 85;
  const PrintStyle* next_style_ = nullptr;
  std::string name_;
  int lines_ = 66;
  int columns_ = 85;
  const PrintStyle* style_ = nullptr;
  std::vector<LineMark> marks_;  // of the page the next bytes end

  bool in_run_ = false;
  std::time_t started_ = 0;
  std::unique_ptr<PaperFeed> feed_;
  std::vector<std::unique_ptr<OutFile>> files_;  // [0] the run's file
  OutFile* document_ = nullptr;                  // the document being written
  std::string next_document_;                    // begins at page next_document_page_
  long next_document_page_ = -1;
  std::vector<std::string> document_names_;      // used in this run

  // The last Write failed: its bytes, and whether they were taken.
  bool failed_ = false;
  bool failed_taken_ = false;
  std::string failed_bytes_;
  bool spoiled_ = false;
  bool ending_ = false;  // EndRun has finished the files, they are being written
};

}  // namespace tolva
