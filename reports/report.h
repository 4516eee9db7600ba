// The report service: prints the sections of a report definition
// (reports/report_def.h) to the printer, counting lines and pages.
//
// The texts of a definition's sections, with the values last written into
// them, and its open state live in the program context for the whole run,
// keyed by the definition; a Report is only a handle on them, so a print
// procedure makes one on entry and may drop it when it returns.
//
// Counters: ctx.REPORT_LINE is the physical line of the page on which the
// next section starts (from 1), ctx.REPORT_PAGE the current page (from 1).
// Every definition uses the same two; reports do not nest.
//
// Output goes to the printer a page at a time, when the page ends, through
// the print run the report's state owns (reports/printer_output.h). Output
// failures are not handed to the print procedure: a page the printer does
// not take opens the device-error prompt (retry, or give the page up), and
// the procedure goes on with its next section.
//
// A print procedure makes its Report before it reads, and from then until
// the handle is dropped the files stay on the one state they read first:
// what another console saves meanwhile waits for the printout (or gives up)
// and is never half in it.
#pragma once

#include <string_view>

#include "data/record_file.h"
#include "reports/report_def.h"

namespace tolva {

struct AccumulatorRef;
struct Context;
struct ReportState;

class Report {
 public:
  Report(Context& ctx, const ReportDef& def);

  // Starts the report when it is closed: tells the printer the run's form
  // (the definition's name and paper width, the physical page as its
  // length), sets REPORT_LINE 1, REPORT_PAGE 0, then starts a new page (its
  // header). Does nothing when open.
  void Open();

  // The carriage return every print procedure sends before it opens its
  // report, so that printing starts at the left margin: the run's first
  // byte.
  void SendInitialReturn();

  // Marks the start of a document of its own (a customer's statement,
  // named `name`) on the next page; see PrinterRun::BeginDocument.
  void BeginDocument(std::string_view name);

  // Prints one section of the definition, opening a closed report first.
  // The header starts a new page, the footer ends the page; any other
  // section is a body section, which first ends the page and starts a new
  // one when it does not fit on the rest of this one (never a section of no
  // lines). Bound fields are written into the text before it is sent. When
  // the page ended for it is not taken by the printer, the body section
  // itself is not printed.
  void Print(const Section& section);

  // Ends the last page (fill lines and footer) and finishes the print run
  // on the printer. Does nothing when closed.
  void Close();

  // Accumulators (fields of kind kAccumulator of this definition). The
  // value lives in the printed text: Add adds to the value the text reads
  // back as through the picture, so a running total is rounded to the
  // picture's decimals at every addition. (The text itself is written when
  // its section is printed.) While the text shows asterisks the unrounded
  // value is kept aside, so a total that overflowed and shrinks again still
  // shows right.
  void Set(const ReportField& accumulator, double value);
  void Add(const ReportField& accumulator, double value);
  void AddOne(const ReportField& accumulator) { Add(accumulator, 1); }
  // Writes today's date (the system clock) through the field's picture.
  void StoreToday(const ReportField& accumulator);

  // Gives a fixed-text field a new text, cut or blank-padded to its width.
  void Assign(const ReportField& fixed, std::string_view text);

  // The current text of a section, with the values last written into it.
  std::string_view Text(const Section& section);

 private:
  void StartPage();
  bool EndPage();  // false when the printer did not take the page
  void WriteBound(int section);
  void WritePending(int section);
  void Store(AccumulatorRef& accumulator, double value);

  Context& ctx_;
  const ReportDef& def_;
  ReportState& state_;
  // The procedure reads one state of the files, its first line to its
  // last: a prompt meanwhile (the printer's) lets go of nothing.
  DataStore::ReadHold hold_;
};

}  // namespace tolva
