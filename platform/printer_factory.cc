/*
 * Chooses the printer from one setting: null or empty gives the default file, a "pdf:" or "|"
 * prefix its own kind, anything else is a path.
 */
#include "platform/printer_factory.h"

#include "platform/printer_command.h"
#include "platform/printer_file.h"
#include "platform/printer_pdf.h"

namespace tolva {

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    // Trailing blanks leave start at the end, so no empty word is added. Quotes are not special:
    // "a b" becomes two words.
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

std::unique_ptr<Printer> MakePrinter(const char* tolva_printer_env) {
  std::string_view value = tolva_printer_env ? tolva_printer_env : "";
  if (value.empty()) return std::make_unique<FilePrinter>(kDefaultPrinterFile);
  if (value.starts_with("pdf:")) return std::make_unique<PdfPrinter>(std::string(value.substr(4)));
  // value[0] exists, since an empty value has returned above.
  if (value[0] == '|') {
    return std::make_unique<CommandPrinter>(SplitCommandLine(value.substr(1)));
  }
  return std::make_unique<FilePrinter>(std::string(value));
}

}  // namespace tolva
