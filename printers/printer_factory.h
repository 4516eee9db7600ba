// Choosing the printer: from $TOLVA_PRINTER, as the console does, or a
// destination a command names directly.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"

namespace tolva {

// The file printed into when nothing else is said, in the current
// directory beside the data files.
inline constexpr const char* kDefaultPrinterFile = "PRINTER.TXT";

// The printer for the value of $TOLVA_PRINTER:
// - unset or empty: appends to PRINTER.TXT in the current directory;
// - "pdf:" and a path: a PdfPrinter writing each run as a PDF file (a path
//   ending in "/" is a folder for one file per run; "pdf:" alone is the
//   current directory);
// - "utf8:" before any of these: the same destination, the text in UTF-8
//   instead of code-page bytes (a Utf8Printer); before "pdf:" it changes
//   nothing;
// - "|" and a command line: a CommandPrinter running it (the words split on
//   blanks, no shell, no quoting or expansion);
// - anything else: a FilePrinter appending to that path (a file or a
//   device such as /dev/usb/lp0).
std::unique_ptr<Printer> MakePrinter(const char* tolva_printer_env);

// The printer for a destination named with a command's -o option:
// - "-": the standard output;
// - anything else: a FilePrinter on that path that empties the file at its
//   first run (the output of one command, not a printer's log).
std::unique_ptr<Printer> MakeNamedPrinter(std::string_view destination);

// `line` split into words at blanks and tabs.
std::vector<std::string> SplitCommandLine(std::string_view line);

}  // namespace tolva
