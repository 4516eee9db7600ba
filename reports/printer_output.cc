#include "reports/printer_output.h"

#include <string>

#include "app/context.h"

namespace tolva {
namespace {

// Whether the operator gave up on output during the current print run.
struct PrintRunLocals {
  bool given_up = false;
};

}  // namespace

bool SendToPrinter(Context& ctx, std::string_view bytes) {
  Printer* printer = ctx.platform.printer;
  if (printer == nullptr) return false;
  auto& run = ctx.locals.Get<PrintRunLocals>();
  std::string reason;
  while (!printer->Write(bytes, &reason)) {
    if (run.given_up || !ctx.screen.DeviceError(printer->Name(), reason)) {
      run.given_up = true;
      return false;
    }
    reason.clear();
  }
  return true;
}

void SendInitialReturn(Context& ctx) { SendToPrinter(ctx, "\r"); }

void EndPrintRun(Context& ctx) {
  auto& run = ctx.locals.Get<PrintRunLocals>();
  Printer* printer = ctx.platform.printer;
  std::string reason;
  if (printer != nullptr && !printer->EndRun(&reason) && !run.given_up) {
    ctx.screen.DeviceError(printer->Name(), reason);
  }
  run.given_up = false;
}

}  // namespace tolva
