#include "reports/printer_output.h"

#include <string>

#include "app/context.h"

namespace tolva {
namespace {

constexpr size_t kLargeQueue = 64 * 1024;

// The bytes queued for the printer and whether the operator gave up on
// output during the current print run.
struct PrintRunLocals {
  std::string queue;
  bool given_up = false;
};

}  // namespace

void QueueForPrinter(Context& ctx, std::string_view bytes) {
  auto& run = ctx.locals.Get<PrintRunLocals>();
  run.queue.append(bytes);
  if (run.queue.size() >= kLargeQueue) FlushToPrinter(ctx);
}

bool FlushToPrinter(Context& ctx) {
  auto& run = ctx.locals.Get<PrintRunLocals>();
  if (run.queue.empty()) return true;
  Printer* printer = ctx.platform.printer;
  bool taken = printer != nullptr;
  std::string reason;
  while (taken && !printer->Write(run.queue, &reason)) {
    if (run.given_up || !ctx.screen.DeviceError(printer->Name(), reason)) {
      run.given_up = true;
      taken = false;
    }
    reason.clear();
  }
  run.queue.clear();
  return taken;
}

void SendInitialReturn(Context& ctx) { QueueForPrinter(ctx, "\r"); }

void EndPrintRun(Context& ctx) {
  FlushToPrinter(ctx);
  auto& run = ctx.locals.Get<PrintRunLocals>();
  Printer* printer = ctx.platform.printer;
  std::string reason;
  if (printer != nullptr && !printer->EndRun(&reason) && !run.given_up) {
    ctx.screen.DeviceError(printer->Name(), reason);
  }
  run.given_up = false;
}

}  // namespace tolva
