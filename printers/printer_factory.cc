/*
 * Turns a setting or a destination name into a printer object that the caller owns. MakePrinter
 * tests the prefixes in order and calls itself for what follows "utf8:", while MakeNamedPrinter
 * knows only "-" and takes anything else as a path.
 */
#include "printers/printer_factory.h"

#include "printers/printer_command.h"
#include "printers/printer_file.h"
#include "printers/printer_pdf.h"
#include "printers/printer_stdout.h"
#include "printers/printer_utf8.h"

namespace tolva {

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks leave i equal to start, so they add no empty word.
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

std::unique_ptr<Printer> MakePrinter(const char* tolva_printer_env) {
  std::string_view value = tolva_printer_env ? tolva_printer_env : "";
  if (value.empty()) return std::make_unique<FilePrinter>(kDefaultPrinterFile);
  if (value.starts_with("utf8:")) {
    const std::string rest(value.substr(5));
    // A PDF holds its text as characters already.
    if (rest.starts_with("pdf:")) return MakePrinter(rest.c_str());
    // With nothing after the prefix, rest is empty and the default file is wrapped.
    return std::make_unique<Utf8Printer>(MakePrinter(rest.c_str()));
  }
  if (value.starts_with("pdf:")) return std::make_unique<PdfPrinter>(std::string(value.substr(4)));
  if (value[0] == '|') {
    // A lone "|" gives no words; such a printer fails at Write, not here.
    return std::make_unique<CommandPrinter>(SplitCommandLine(value.substr(1)));
  }
  return std::make_unique<FilePrinter>(std::string(value));
}

std::unique_ptr<Printer> MakeNamedPrinter(std::string_view destination) {
  if (destination == "-") return std::make_unique<StdoutPrinter>();
  return std::make_unique<FilePrinter>(std::string(destination), kPrinterTimeoutMs,
                                       FilePrinter::kReplace);
}

}  // namespace tolva
