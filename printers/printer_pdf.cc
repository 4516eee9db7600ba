#include "printers/printer_pdf.h"

#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/output_target.h"
#include "printers/paper_feed.h"
#include "printers/pdf_drawing.h"
#include "printers/printer_io.h"

namespace tolva {
namespace {

constexpr const char* kGivenUp = "page given up: no PDF written";
constexpr size_t kHoldBytes = 64 * 1024;

bool Exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

// cairo opens a deflate stream for every page and every file, a quarter
// of a megabyte taken and given back each time; the C library would hand
// it to the kernel at once and fault it in afresh for the next, a fifth of
// the time of a run. Kept for reuse instead, a few megabytes at most.
void KeepFreedMemory() {
  static const bool kept = [] {
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    return true;
  }();
  (void)kept;
}

}  // namespace

// One PDF file of the run: what cairo wrote of it, held until 64 KiB or a
// failure is written out, under a temporary name until the run ends.
struct PdfPrinter::OutFile {
  std::string final_path;
  WholeFile file;  // written beside final_path, or through a device
  int fd = -1;
  bool created = false;
  bool renamed = false;
  std::string held;
  bool failing = false;    // the last write of it failed
  bool finished = false;   // all of it is in `held` or written
  bool discarding = false;
  PdfPagesPtr pages;

  void Take(std::string_view bytes) {
    if (discarding) return;
    held.append(bytes);
    if (held.size() >= kHoldBytes && !failing) Flush(nullptr);
  }

  bool Fail(int err, std::string* reason) {
    failing = true;
    // The prompt names the destination on a line of its own; the reason
    // must fit its line.
    if (reason != nullptr) *reason = "cannot write the PDF: " + PrinterErrorText(err);
    return false;
  }

  // Creates the file if need be and writes what is held.
  bool Flush(std::string* reason) {
    if (!created) {
      std::string why;
      if (!file.Open(final_path, &why)) {
        failing = true;
        if (reason != nullptr) *reason = file.refused() ? why : "cannot write the PDF: " + why;
        return false;
      }
      fd = file.Release();
      created = true;
    }
    size_t sent = 0;
    const int err = WriteAll(fd, held, kPrinterTimeoutMs, &sent);
    held.erase(0, sent);
    if (err != 0) return Fail(err, reason);
    failing = false;
    if (finished) {
      // A run keeps its files open to the end, to rename them; the
      // buffer of each it has finished goes now.
      std::string().swap(held);
      Close();
    }
    return true;
  }

  bool NeedsFlush() const { return !created || !held.empty() || failing || (finished && fd >= 0); }

  void Close() {
    if (fd >= 0) close(fd);
    fd = -1;
  }

  bool Rename(std::string* reason) {
    if (!created || renamed) return true;
    std::string why;
    if (!file.Commit(&why)) {
      failing = true;
      if (reason != nullptr) *reason = "cannot write the PDF: " + why;
      return false;
    }
    renamed = true;
    return true;
  }

  // Leaves nothing of the file behind.
  void Discard() {
    discarding = true;
    pages.reset();
    Close();
    if (!renamed) file.Abandon();
    created = false;
  }
};

PdfPrinter::PdfPrinter(std::string target) : PdfPrinter(std::move(target), Options{}) {}

PdfPrinter::PdfPrinter(std::string target, Options options)
    : target_(std::move(target)),
      folder_(target_.empty() || target_.back() == '/'),
      options_(std::move(options)) {
  if (options_.font_family.empty()) options_.font_family = kPdfFontFamily;
  if (!options_.now) options_.now = [] { return std::time(nullptr); };
}

PdfPrinter::~PdfPrinter() {
  std::string ignored;
  if (in_run_ && !failed_ && !spoiled_) EndRun(&ignored);
  Discard();
}

void PdfPrinter::BeginRun(const PrintForm& form) {
  next_name_.assign(form.name);
  next_lines_ = form.lines;
  next_columns_ = form.columns > 0 ? form.columns : 85;
  next_style_ = form.style;
}

void PdfPrinter::MarkPage(std::span<const LineMark> lines) { marks_.assign(lines.begin(), lines.end()); }

void PdfPrinter::BeginDocument(std::string_view name) {
  if (!folder_) return;
  next_document_.assign(name);
  next_document_page_ = feed_ == nullptr ? 0 : feed_->pages() + (feed_->PageStarted() ? 1 : 0);
}

std::string PdfPrinter::FileNameOf(std::string_view name) {
  std::string out;
  for (char c : name) {
    const bool fit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '_' || c == '.';
    out += fit ? c : '_';
  }
  if (out.empty()) return "printout";
  if (out[0] == '.') out[0] = '_';  // not a hidden file
  return out;
}

bool PdfPrinter::Write(std::string_view bytes, std::string* reason) {
  if (spoiled_) {
    *reason = kGivenUp;
    return false;
  }
  if (failed_) {
    if (bytes != failed_bytes_) return Spoil(reason);
    failed_ = false;
    if (failed_taken_) {
      if (FlushAll(reason)) return true;
      failed_ = true;
      return false;
    }
  }
  // A run whose end failed and was given up: its files go, this is the next.
  if (ending_) Discard();
  if (!in_run_ && !StartRun(reason)) {
    failed_ = true;
    failed_taken_ = false;
    failed_bytes_.assign(bytes);
    return false;
  }
  feed_->Feed(bytes);
  if (FlushAll(reason)) return true;
  failed_ = true;
  failed_taken_ = true;
  failed_bytes_.assign(bytes);
  return false;
}

bool PdfPrinter::StartRun(std::string* reason) {
  KeepFreedMemory();
  if (font_ == nullptr) {
    font_ = LoadPdfFont(options_.font_family, reason);
    if (font_ == nullptr) return false;
  }
  name_ = next_name_.empty() ? "printout" : next_name_;
  lines_ = next_lines_ > 0 ? next_lines_ : 66;
  columns_ = next_columns_;
  style_ = next_style_;
  next_name_.clear();
  next_lines_ = 66;
  next_columns_ = 85;
  next_style_ = nullptr;
  started_ = options_.now();
  in_run_ = true;
  feed_ = std::make_unique<PaperFeed>(lines_, [this](const PaperFeed::Page& page) { TakePage(page); });
  document_names_.clear();
  Open(RunPath(), lines_, columns_, name_);
  return true;
}

std::string PdfPrinter::RunPath() const {
  if (!folder_) return target_;
  std::tm local{};
  localtime_r(&started_, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &local);
  std::string base = target_ + FileNameOf(name_) + stamp;
  std::string path = base + ".pdf";
  for (int n = 2; Exists(path); ++n) path = base + "-" + std::to_string(n) + ".pdf";
  return path;
}

PdfPrinter::OutFile& PdfPrinter::Open(std::string final_path, int lines, int columns,
                                      const std::string& title) {
  auto file = std::make_unique<OutFile>();
  file->final_path = std::move(final_path);
  OutFile* f = file.get();
  file->pages =
      OpenPdfPages(*font_, lines, columns, title, style_, [f](std::string_view b) { f->Take(b); });
  files_.push_back(std::move(file));
  return *f;
}

void PdfPrinter::TakePage(const std::vector<std::string>& lines) {
  if (!next_document_.empty() && feed_->pages() >= next_document_page_) {
    CloseDocument();
    std::string name = FileNameOf(next_document_);
    std::string unique = name;
    for (int n = 2; std::find(document_names_.begin(), document_names_.end(), unique) !=
                    document_names_.end();
         ++n) {
      unique = name + "-" + std::to_string(n);
    }
    document_names_.push_back(unique);
    document_ = &Open(target_ + unique + ".pdf", lines_, columns_, next_document_);
    next_document_.clear();
  }
  DrawPdfPage(*files_[0]->pages, lines, marks_);
  if (document_ != nullptr) DrawPdfPage(*document_->pages, lines, marks_);
  marks_.clear();
}

void PdfPrinter::CloseDocument() {
  if (document_ == nullptr) return;
  OutFile& doc = *document_;
  document_ = nullptr;
  doc.pages.reset();  // finishes it
  doc.finished = true;
}

bool PdfPrinter::FlushAll(std::string* reason) {
  for (auto& f : files_) {
    if (f->NeedsFlush() && !f->Flush(reason)) return false;
  }
  return true;
}

bool PdfPrinter::EndRun(std::string* reason) {
  if (spoiled_) {
    spoiled_ = false;
    *reason = kGivenUp;
    return false;
  }
  if (failed_) {
    Spoil(reason);
    spoiled_ = false;
    return false;
  }
  if (!in_run_) return true;
  if (!ending_) {
    ending_ = true;
    feed_->Finish();
    if (feed_->pages() == 0) {
      // Nothing reached the paper: no file.
      Discard();
      return true;
    }
    CloseDocument();
    OutFile& run = *files_[0];
    const bool drawn = FinishPdfPages(*run.pages, reason);
    run.pages.reset();
    run.finished = true;
    if (!drawn) {
      Discard();
      return false;
    }
  }
  if (!FlushAll(reason)) return false;
  for (auto& f : files_) {
    if (!f->Rename(reason)) return false;
  }
  Discard();
  return true;
}

bool PdfPrinter::Spoil(std::string* reason) {
  Discard();
  spoiled_ = true;
  failed_ = false;
  *reason = kGivenUp;
  return false;
}

void PdfPrinter::Discard() {
  for (auto& f : files_) f->Discard();
  marks_.clear();
  files_.clear();
  document_ = nullptr;
  feed_.reset();
  next_document_.clear();
  in_run_ = false;
  ending_ = false;
}

}  // namespace tolva
