// A printout run by a command: the printer chosen (-o, else the configured
// one), the data folder opened, the printout made, and a printer that
// failed reported, as the exit status.
#pragma once

#include <functional>
#include <string>

namespace tolva {

struct Context;

// `print` makes the printout; it returns false after saying on stderr why
// it could not. `what` names the printout on the progress line. A printout
// sent to the configured printer says where it went and how many pages on
// stderr when that is a terminal ("printed to PRINTER.TXT: 12 pages").
// `dir` is the folder whose files it reads.
int RunPrintout(const std::string& output, const std::string& what,
                const std::function<bool(Context&)>& print, const std::string& dir = ".");

}  // namespace tolva
