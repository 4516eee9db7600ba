/*
 * Opens the PDF module on first use and forwards each drawing call through the function table it
 * returns. LoadPdfFont is the one way in that copes with an absent module: it gives the reason and
 * returns no font. The other functions use the table unchecked, so a font must be loaded before
 * pages are opened, drawn and finished.
 */
#include "printers/pdf_drawing.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace tolva {
namespace {

struct Module {
  const PdfDrawing* drawing = nullptr;
  std::string error;
};

// The folder of the running program, "" when it cannot be read.
std::string ProgramFolder() {
  char path[PATH_MAX];
  // readlink writes no terminating NUL, so the string is built from the returned count.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  const std::string exe(path, static_cast<size_t>(n));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? "" : exe.substr(0, slash);
}

Module Load() {
  Module m;
  const std::string folder = ProgramFolder();
  std::string places[] = {folder + "/" + kPdfModuleName,
                          folder + "/../lib/tolva/" + kPdfModuleName, TOLVA_PDF_MODULE_PATH};
  for (const std::string& place : places) {
    void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
      // The first failure's message is kept over later ones, but a module that opens without the
      // entry replaces it.
      if (m.error.empty()) m.error = dlerror();
      continue;
    }
    using Entry = const PdfDrawing* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(handle, kPdfDrawingEntry));
    if (entry == nullptr) {
      m.error = place + ": no " + kPdfDrawingEntry;
      dlclose(handle);
      continue;
    }
    // The handle stays open, because the table and its functions live in the module.
    m.drawing = entry();
    return m;
  }
  m.error = "PDF printing is not installed: " + m.error;
  return m;
}

const Module& TheModule() {
  // A failed load is kept too, so later calls report the same error without searching again.
  static const Module module = Load();
  return module;
}

// Only called for what the module made, so it is loaded.
const PdfDrawing& Drawing() { return *TheModule().drawing; }

}  // namespace

// PdfFont is incomplete here, so the module that made it must delete it.
void PdfFontFree::operator()(PdfFont* font) const { Drawing().free_font(font); }
void PdfPagesClose::operator()(PdfPages* pages) const { Drawing().close_pages(pages); }

PdfFontPtr LoadPdfFont(const std::string& family, std::string* reason) {
  const Module& module = TheModule();
  if (module.drawing == nullptr) {
    *reason = module.error;
    return nullptr;
  }
  return PdfFontPtr(module.drawing->load_font(family, reason));
}

PdfPagesPtr OpenPdfPages(const PdfFont& font, int lines, int columns, const std::string& title,
                         const PrintStyle* style, PdfDrawing::Sink sink) {
  return PdfPagesPtr(Drawing().open_pages(font, lines, columns, title, style, std::move(sink)));
}

void DrawPdfPage(PdfPages& pages, const std::vector<std::string>& lines,
                 std::span<const LineMark> marks) {
  Drawing().draw(pages, lines, marks);
}

bool FinishPdfPages(PdfPages& pages, std::string* reason) {
  return Drawing().finish(pages, reason);
}

}  // namespace tolva
