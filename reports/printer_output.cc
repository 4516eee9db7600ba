/*
 * Gathers a print run's bytes and hands them to the context's printer, asking the operator when
 * the printer refuses them. Begin comes first, then Queue and Flush, and End closes the run. Once
 * the operator gives up, later failures drop their bytes unasked until End clears that.
 */
#include "reports/printer_output.h"

#include "context/context.h"

namespace tolva {
namespace {

constexpr size_t kLargeQueue = 64 * 1024;

}  // namespace

void PrinterRun::Begin(const PrintForm& form) {
  if (ctx_.platform.printer != nullptr) ctx_.platform.printer->BeginRun(form);
}

void PrinterRun::Queue(std::string_view bytes) {
  queue_.append(bytes);
  if (queue_.size() >= kLargeQueue) Flush();
}

bool PrinterRun::Flush() {
  if (queue_.empty()) return true;
  Printer* printer = ctx_.platform.printer;
  bool taken = printer != nullptr;
  std::string reason;
  while (taken && !printer->Write(queue_, &reason)) {
    if (given_up_ || !ctx_.screen.DeviceError(printer->Name(), reason)) {
      given_up_ = true;
      taken = false;
    }
    reason.clear();
  }
  // Cleared whether taken or given up, so refused bytes are not offered again with the next page.
  queue_.clear();
  return taken;
}

void PrinterRun::BeginDocument(std::string_view name) {
  Flush();
  if (ctx_.platform.printer != nullptr) ctx_.platform.printer->BeginDocument(name);
}

void PrinterRun::MarkPage(std::span<const LineMark> lines) {
  if (ctx_.platform.printer != nullptr) ctx_.platform.printer->MarkPage(lines);
}

void PrinterRun::End() {
  Flush();
  Printer* printer = ctx_.platform.printer;
  std::string reason;
  while (printer != nullptr && !printer->EndRun(&reason)) {
    if (given_up_ || !ctx_.screen.DeviceError(printer->Name(), reason)) break;
    reason.clear();
  }
  given_up_ = false;
}

}  // namespace tolva
