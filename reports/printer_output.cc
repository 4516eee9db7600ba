/*
 * Gathers printer bytes in a queue kept with the context and writes them out in bulk: when 64 KiB
 * are reached, before a new document and at the end of a run. A failed write asks the operator;
 * once he declines, later failures in that run drop their bytes without asking again.
 */
#include "reports/printer_output.h"

#include <string>

#include "context/context.h"

namespace tolva {

// The bytes queued for the printer and whether the operator gave up on
// output during the current print run.
struct PrintRunState {
  std::string queue;
  bool given_up = false;
};

namespace {

constexpr size_t kLargeQueue = 64 * 1024;

}  // namespace

PrintRunState& PrintRunOf(Context& ctx) { return ctx.locals.Get<PrintRunState>(); }

void QueueForPrinter(Context& ctx, std::string_view bytes) {
  QueueForPrinter(ctx, PrintRunOf(ctx), bytes);
}

void QueueForPrinter(Context& ctx, PrintRunState& run, std::string_view bytes) {
  run.queue.append(bytes);
  if (run.queue.size() >= kLargeQueue) FlushToPrinter(ctx, run);
}

bool FlushToPrinter(Context& ctx) { return FlushToPrinter(ctx, PrintRunOf(ctx)); }

bool FlushToPrinter(Context& ctx, PrintRunState& run) {
  if (run.queue.empty()) return true;
  Printer* printer = ctx.platform.printer;
  bool taken = printer != nullptr;
  std::string reason;
  while (taken && !printer->Write(run.queue, &reason)) {
    // Testing given_up first is what spares the operator a second question. If he agrees, the
    // whole queue is written again.
    if (run.given_up || !ctx.screen.DeviceError(printer->Name(), reason)) {
      run.given_up = true;
      taken = false;
    }
    reason.clear();
  }
  // Emptied whether taken or not, so refused bytes cannot turn up in later output.
  run.queue.clear();
  return taken;
}

void BeginPrintRun(Context& ctx, const PrintForm& form) {
  if (ctx.platform.printer != nullptr) ctx.platform.printer->BeginRun(form);
}

void BeginPrintDocument(Context& ctx, std::string_view name) {
  // Bytes still queued belong to the document before, so they must go out first.
  FlushToPrinter(ctx);
  if (ctx.platform.printer != nullptr) ctx.platform.printer->BeginDocument(name);
}

void SendInitialReturn(Context& ctx) { QueueForPrinter(ctx, "\r"); }

void EndPrintRun(Context& ctx) {
  FlushToPrinter(ctx);
  auto& run = PrintRunOf(ctx);
  Printer* printer = ctx.platform.printer;
  std::string reason;
  while (printer != nullptr && !printer->EndRun(&reason)) {
    if (run.given_up || !ctx.screen.DeviceError(printer->Name(), reason)) break;
    reason.clear();
  }
  run.given_up = false;
}

}  // namespace tolva
