/*
 * Settles where a command's output goes and carries text there. While the command line is read, an
 * option becomes one destination string: a whole path, with utf8: or pdf: kept in front.
 * PrinterFor and TextOutput read those prefixes back later. For text the order is Open, Write,
 * Finish, and a file takes its name only in Finish; WriteFromFolder runs that sequence over a data
 * folder.
 */
#include "commands/output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "commands/command.h"
#include "commands/data_folder.h"
#include "commands/failure.h"
#include "printers/printer_factory.h"
#include "printers/printer_utf8.h"

namespace tolva {
namespace {

constexpr std::string_view kUtf8 = "utf8:";
constexpr std::string_view kPdf = "pdf:";

// A path made whole: taken from where the command was started, not from
// -C's folder. A trailing "/" (a folder) stays.
std::string Whole(const std::string& path) { return std::filesystem::absolute(path).string(); }

// An option naming a file, made whole while the command line is read and
// stored with `prefix` before it. With `printer_forms`, the value may say
// what $TOLVA_PRINTER says before a path: "utf8:" (also before "-") and
// "pdf:"; "-" alone stays "-".
CLI::Option* AddPathOption(CLI::App& command, const std::string& names, std::string* destination,
                           const std::string& description, std::string prefix,
                           bool printer_forms) {
  return command.add_option(names, *destination, description)
      ->type_name("FILE")
      ->transform(CLI::Validator(
          [prefix, printer_forms](std::string& path) {
            std::string lead = prefix;
            if (printer_forms) {
              // CLI11 takes an empty return as success and anything else as the error message; the
              // value itself is changed in place.
              if (path == "-") return std::string();
              // The forms are tried in this order, so "utf8:pdf:x.pdf" moves both into lead and
              // leaves "x.pdf" to be made whole. Were they left on, the prefix would become part
              // of the path.
              for (std::string_view form : {kUtf8, kPdf})
                if (path.starts_with(form) && !lead.ends_with(kPdf)) {
                  lead += form;
                  path.erase(0, form.size());
                }
              // Standard output must skip Whole, which would turn "-" into a file of that name in
              // the starting folder.
              if (lead == kUtf8 && path == "-") {
                path = lead + path;
                return std::string();
              }
            }
            if (path.empty()) return std::string("an empty file name");
            path = lead + Whole(path);
            return std::string();
          },
          "", names));
}

// The file a text output goes to: what a printer's form before it says
// changes nothing, or cannot be (`*error`).
std::string TextPath(const std::string& destination, std::string* error) {
  if (destination.starts_with(kPdf) || destination.starts_with("utf8:pdf:")) {
    *error = "a PDF is made of a printout; this writes text";
    return "";
  }
  // The text is UTF-8 already.
  if (destination.starts_with(kUtf8)) return destination.substr(kUtf8.size());
  return destination;
}

}  // namespace

CLI::Option* AddOutputOption(CLI::App& command, std::string* destination,
                             const std::string& description) {
  return AddPathOption(command, "-o,--output", destination, description, "", true);
}

CLI::Option* AddPdfOption(CLI::App& command, std::string* destination,
                          const std::string& description) {
  return AddPathOption(command, "--pdf", destination, description, std::string(kPdf), false);
}

void AddPrintoutOptions(CLI::App& command, std::string* destination,
                        const std::string& output_description,
                        const std::string& pdf_description) {
  CLI::Option* output = AddOutputOption(command, destination, output_description);
  // Both options store into the same string, so if both were accepted one would silently replace
  // the other.
  AddPdfOption(command, destination, pdf_description)->excludes(output);
}

std::unique_ptr<Printer> PrinterFor(const std::string& destination) {
  if (destination.empty()) return MakePrinter(std::getenv("TOLVA_PRINTER"));
  // Peels one form and calls itself for the rest: "utf8:-" becomes a Utf8Printer around the
  // printer named "-".
  if (destination.starts_with(kUtf8)) {
    const std::string rest = destination.substr(kUtf8.size());
    // A PDF holds its text as characters already.
    if (rest.starts_with(kPdf)) return PrinterFor(rest);
    return std::make_unique<Utf8Printer>(PrinterFor(rest));
  }
  if (destination.starts_with(kPdf)) return MakePrinter(destination.c_str());
  return MakeNamedPrinter(destination);
}

std::string MissingFolder(const std::string& destination) {
  std::string path = destination;
  for (std::string_view form : {kUtf8, kPdf})
    if (path.starts_with(form)) path.erase(0, form.size());
  if (path.empty() || path == "-") return "";
  std::filesystem::path folder(path);
  // "pdf:FOLDER/" is the folder itself; a file is made in its parent.
  if (path.back() != '/') folder = folder.parent_path();
  // With an error code is_directory does not throw; a folder that cannot be examined counts as
  // missing.
  std::error_code ignored;
  if (std::filesystem::is_directory(folder, ignored)) return "";
  std::string name = folder.string();
  // "pdf:/srv/out/" is named "/srv/out" in the message, while the root "/" keeps its slash.
  if (name.size() > 1 && name.back() == '/') name.pop_back();
  return name;
}

TextOutput::~TextOutput() {
  // Closes the stream of a run that ended before Finish. Finish sets out_ to null after its own
  // fclose, so the stream is not closed twice.
  if (out_ != nullptr && out_ != stdout) std::fclose(out_);
}

bool TextOutput::Open(const std::string& destination_given, std::string* error) {
  std::string refused;
  const std::string destination = TextPath(destination_given, &refused);
  // Tested before the destination, because a refusal also returns "", which would otherwise mean
  // standard output.
  if (!refused.empty()) {
    *error = refused;
    return false;
  }
  if (destination.empty() || destination == "-") {
    out_ = stdout;
    return true;
  }
  if (const std::string folder = MissingFolder(destination); !folder.empty()) {
    *error = "no such folder: " + folder;
    return false;
  }
  path_ = destination;
  std::string reason;
  if (!file_.Open(destination, &reason) || (out_ = fdopen(file_.fd(), "w")) == nullptr) {
    // The reason is still empty when fdopen is what failed, and errno then tells why.
    if (reason.empty()) reason = std::strerror(errno);
    *error = "cannot write " + destination + ": " + reason + "; nothing written";
    file_.Abandon();
    return false;
  }
  // The stream now owns the descriptor and fclose will close it, so file_ must not close it too.
  file_.Release();
  return true;
}

bool TextOutput::Finish(std::string* error) {
  // Write ignores the result of fwrite; the stream's error flag keeps any such failure until this
  // check, and fflush brings out those still in the buffer.
  const bool flushed = std::fflush(out_) == 0 && !std::ferror(out_);
  // Kept at once, since fclose may overwrite errno.
  const int err = errno;
  if (out_ == stdout) {
    if (!flushed) *error = std::string("cannot write to standard output: ") + std::strerror(err);
    return flushed;
  }
  // Closed even after a failed flush, and checked, because closing can itself report a write
  // error.
  const bool closed = std::fclose(out_) == 0;
  const int close_err = errno;
  out_ = nullptr;
  std::string reason;
  if (!flushed || !closed) {
    *error = "cannot write " + path_ + ": " + std::strerror(flushed ? close_err : err);
    file_.Abandon();
    return false;
  }
  // Comes only after a good flush and close, so an incomplete file does not take the final name.
  if (!file_.Commit(&reason)) {
    *error = "cannot write " + path_ + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace tolva

namespace tolva {

int WriteFromFolder(const std::string& destination,
                    const std::function<void(Context&, TextOutput&)>& write,
                    const std::string& dir) {
  // The data folder is opened before the output, so a folder that cannot be opened leaves the
  // destination untouched.
  std::unique_ptr<DataFolder> folder = DataFolder::Open(nullptr, dir);
  if (!folder) return kExitFailed;
  TextOutput out;
  std::string error;
  if (!out.Open(destination, &error)) return Fail(error);
  write(folder->ctx(), out);
  if (!out.Finish(&error)) return Fail(error);
  return kExitOk;
}

}  // namespace tolva
