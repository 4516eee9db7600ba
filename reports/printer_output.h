// The way every printout reaches the printer (ctx.platform.printer).
//
// A print run is the bytes of one print procedure: its initial carriage
// return and its report, up to closing the report. When the printer does
// not take some bytes, the device-error prompt names the printer and the
// reason; the operator retries (the same bytes again, so nothing is printed
// twice) or gives them up. Bytes given up are lost and the procedure goes
// on with its next section. Once the operator has given
// up within a run, later failures of that run are not asked about again,
// but every later section is still offered to the printer, so the rest of
// the run prints when the printer has come back.
#pragma once

#include <string_view>

namespace tolva {

struct Context;

// Sends `bytes`; true when the printer took them.
bool SendToPrinter(Context& ctx, std::string_view bytes);

// The carriage return every print procedure sends before it opens its
// report, so that printing starts at the left margin.
void SendInitialReturn(Context& ctx);

// Finishes the print run (flush; a print command is waited for). A failure
// here is shown by the device-error prompt; the bytes already sent are not
// sent again, whatever the operator answers.
void EndPrintRun(Context& ctx);

}  // namespace tolva
