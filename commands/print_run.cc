/*
 * Takes one printout from the choice of destination to the exit status: the callback prints
 * through a wrapper that counts pages and remembers a failure, which is asked for once the
 * callback has returned.
 */
#include "commands/print_run.h"

#include <iostream>
#include <memory>

#include "commands/command.h"
#include "commands/data_folder.h"
#include "commands/failure.h"
#include "commands/output.h"
#include "commands/progress.h"
#include "commands/watched_printer.h"

namespace tolva {

int RunPrintout(const std::string& output, const std::string& what,
                const std::function<bool(Context&)>& print, const std::string& dir) {
  if (const std::string folder = MissingFolder(output); !folder.empty()) {
    Complain() << "no such folder: " << folder << "\n";
    return kExitFailed;
  }
  std::unique_ptr<Printer> destination = PrinterFor(output);
  // Copied out of the block below, whose end clears the progress line before the closing message
  // goes to the same stderr. In there the folder is declared last, so it is destroyed before the
  // printer it was given.
  bool shown = false;
  long long pages = 0;
  {
    Progress progress(what, "pages");
    shown = progress.shown();
    WatchedPrinter printer(*destination, &progress);
    std::unique_ptr<DataFolder> folder = DataFolder::Open(&printer, dir);
    if (!folder || !print(folder->ctx())) return kExitFailed;
    // The callback's true does not cover the printer, so a failure there is asked for separately.
    if (printer.failed()) {
      Complain() << "cannot print on " << destination->Name() << ": " << printer.reason() << "\n";
      return kExitFailed;
    }
    pages = printer.pages();
  }
  // Sent where the console prints: a person at the terminal is told where.
  if (output.empty() && shown)
    std::cerr << "printed to " << destination->Name() << ": " << pages
              << (pages == 1 ? " page" : " pages") << "\n";
  return kExitOk;
}

}  // namespace tolva
