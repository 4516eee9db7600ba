// Where a command writes: -o FILE, -o - (standard output), or for a
// printout the configured printer when -o is not given.
//
// A relative FILE is taken from the folder the command was started in, not
// from the data folder of -C: the path is made whole while the command line
// is read.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/output_target.h"

namespace CLI {
class App;
class Option;
}

namespace tolva {

class Printer;

// -o FILE: "-" for standard output; a printout also takes the forms
// $TOLVA_PRINTER takes, "utf8:FILE" (and "utf8:-") for its text in UTF-8
// and "pdf:FILE" as --pdf; a text output (CSV) is UTF-8 already and takes
// "utf8:" as it is.
CLI::Option* AddOutputOption(CLI::App& command, std::string* destination,
                             const std::string& description);

// --pdf FILE (or FOLDER/) for a printout: stores "pdf:" and the whole path
// into `*destination`, the same string -o fills, so that PrinterFor makes
// the PDF printer of that path. Give it ->excludes(the -o option).
CLI::Option* AddPdfOption(CLI::App& command, std::string* destination,
                          const std::string& description);

// -o and --pdf of a printout, the one excluding the other, both into
// `*destination`.
void AddPrintoutOptions(CLI::App& command, std::string* destination,
                        const std::string& output_description,
                        const std::string& pdf_description);

// The printer for a printout: the one $TOLVA_PRINTER names (as the console
// prints) when `destination` is empty, the PDF printer for what --pdf
// stored, else the destination -o named.
std::unique_ptr<Printer> PrinterFor(const std::string& destination);

// The folder a destination -o or --pdf stored would be written in, when it
// does not exist (a PDF FOLDER/ itself, else the file's folder); "" when it
// does, or for standard output.
std::string MissingFolder(const std::string& destination);

// A text output (CSV, JSON lines, a journal) to a file or standard output,
// written as platform/output_target.h says: a file under a temporary name
// beside it that takes its name only when Finish succeeds, so a run that
// fails leaves no half a file; a device or pipe written through; never one
// of the data folder's files.
class TextOutput {
 public:
  ~TextOutput();
  // "-" or "": standard output. False with `*error` when it cannot be made.
  bool Open(const std::string& destination, std::string* error);
  void Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), out_); }
  bool Finish(std::string* error);

 private:
  std::FILE* out_ = nullptr;
  std::string path_;  // "" for standard output
  WholeFile file_;
};

struct Context;

// A command that writes text from the data folder: the folder opened, the
// output opened, `write` run, the output finished; every failure said on
// stderr. The exit status.
// `dir` is the folder whose files it reads.
int WriteFromFolder(const std::string& destination,
                    const std::function<void(Context&, TextOutput&)>& write,
                    const std::string& dir = ".");

}  // namespace tolva
