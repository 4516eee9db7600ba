// The printer: a destination that takes the bytes of each print run.
//
// A print run begins with the first Write after construction or after
// EndRun, and ends with EndRun. Write either takes all of `bytes` and returns
// true, or takes none of them, returns false and sets `*reason` to the
// operating system's reason; the caller may then retry the same bytes, so
// nothing is printed twice.
// A run may be told what it prints before its first Write (BeginRun) and
// where a document of its own starts within it (BeginDocument), and, for
// a printout with a PDF style, which section each line of a page is
// (MarkPage); a destination that cuts the stream into pages of paper uses
// them, a text destination ignores them.
// (A device that stalls or breaks part-way cannot take bytes back; the real
// destinations remember how far the failed Write got and send only the rest
// on the retry of the same bytes, which keeps that promise.)
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/print_style.h"

namespace tolva {

// The printout a run carries and the form it is printed on, in the line
// printer's own terms: `lines` to the form at 6 lines to the inch (0 when
// the printout has no pages), `columns` across the paper at 10 characters to
// the inch, column 1 a quarter of an inch in from the paper's left edge.
struct PrintForm {
  std::string_view name;  // a short word for file names: "letter-statements"
  int lines = 66;
  int columns = 85;       // 8.5 inches
  // How a PDF sets the pages (platform/print_style.h); nullptr: on the
  // line printer's grid. Static data that outlives the run.
  const PrintStyle* style = nullptr;
};

class Printer {
 public:
  virtual ~Printer() = default;
  // What the operator knows the destination by (a path or a command).
  virtual std::string Name() const = 0;
  virtual bool Write(std::string_view bytes, std::string* reason) = 0;
  // Finishes the run: flushes, and for a command waits for it and reports
  // its failure through `*reason` (false). A run with no bytes does nothing.
  // After a failure, EndRun again finishes what is left of the run (a
  // destination still holding bytes of it sends the rest, nothing twice);
  // a Write instead begins the next run.
  virtual bool EndRun(std::string* reason) = 0;
  // The run that begins with the next Write (or that has begun) prints
  // `form`. The text destinations ignore it.
  virtual void BeginRun(const PrintForm& form) { (void)form; }
  // From the next page started on, the run's pages belong to a document
  // of their own named `name` (a statement: "STMT-00123-2027-03-31"), until
  // the next BeginDocument or the end of the run. Ignored but by
  // destinations that can file each document apart.
  virtual void BeginDocument(std::string_view name) { (void)name; }
  // The page that the next bytes end: for each of its lines (the form's
  // number of them) the section it belongs to. Told only for a run whose
  // form has a style; ignored but by destinations that draw by it.
  virtual void MarkPage(std::span<const LineMark> lines) { (void)lines; }
};

}  // namespace tolva
