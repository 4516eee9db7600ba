// The way every printout reaches the printer (ctx.platform.printer).
//
// A print run is the bytes of one print procedure: its initial carriage
// return and its report, up to closing the report. The report service
// queues the bytes of each section and hands them to the printer a page at
// a time, when the page ends (and at the end of the run), so that a long
// report costs one write per page, not one per line.
//
// When the printer does not take a page, the device-error prompt names the
// printer and the reason; the operator retries (the same bytes again: the
// printer sends only what it had not taken, so nothing is printed twice)
// or gives them up. Bytes given up are lost and the procedure goes on. Once
// the operator has given up within a run, later failures of that run are
// not asked about again, but every later page is still offered to the
// printer, so the rest of the run prints when the printer has come back.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/print_style.h"

namespace tolva {

struct Context;
struct PrintForm;

// The state of a print run: the bytes queued for the printer and whether
// the operator gave up on output during the run. Each report owns one
// (reports/report.h) and runs it from Open to Close. The printer is the
// context's at each call (a test may put another in its place).
class PrinterRun {
 public:
  explicit PrinterRun(Context& ctx) : ctx_(ctx) {}
  PrinterRun(const PrinterRun&) = delete;
  PrinterRun& operator=(const PrinterRun&) = delete;

  // Tells the printer what the run that is starting prints and on what
  // form, before any of its bytes reach the printer.
  void Begin(const PrintForm& form);

  // Adds `bytes` to what goes to the printer at the next flush. A very
  // large queue (a report without pages) is flushed on its own.
  void Queue(std::string_view bytes);

  // Hands the queue to the printer; true when the printer took it (or when
  // nothing was queued), false when it was given up.
  bool Flush();

  // Tells the printer that a document of its own (a customer's statement,
  // named `name`) starts on the next page. The bytes queued before it go
  // to the printer first, so the mark stands where it was made.
  void BeginDocument(std::string_view name);

  // Tells the printer which section each line of the page that the next
  // flush ends belongs to (Printer::MarkPage).
  void MarkPage(std::span<const LineMark> lines);

  // Flushes the queue and finishes the run (for a print command, waits for
  // it). A failed finish is shown by the device-error prompt: retry
  // finishes the run again (a printer still holding bytes of the run sends
  // the rest of them), give-up leaves it; bytes already sent are never
  // sent again. The next run starts afresh.
  void End();

 private:
  Context& ctx_;
  std::string queue_;
  bool given_up_ = false;
};

}  // namespace tolva
