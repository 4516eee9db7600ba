/*
 * Puts a watching printer between the printout and its destination, so that a printing failure
 * becomes a failed exit status once the printout has run.
 */
#include "commands/print_run.h"

#include <iostream>
#include <memory>

#include "commands/command.h"
#include "commands/data_folder.h"
#include "commands/output.h"
#include "commands/progress.h"
#include "commands/watched_printer.h"

namespace tolva {

int RunPrintout(const std::string& output, const std::string& what,
                const std::function<bool(Context&)>& print) {
  // Locals die in reverse order: the folder goes before the printer it was given, and that before
  // its destination.
  std::unique_ptr<Printer> destination = PrinterFor(output);
  Progress progress(what, "pages");
  WatchedPrinter printer(*destination, &progress);
  std::unique_ptr<DataFolder> folder = DataFolder::Open(&printer);
  if (!folder || !print(folder->ctx())) return kExitFailed;
  if (printer.failed()) {
    std::cerr << "tolva: cannot print on " << destination->Name() << ": " << printer.reason()
              << "\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace tolva
