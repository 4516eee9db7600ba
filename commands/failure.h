// What a command says when it cannot do its work: a line on stderr that
// begins with the program's name, "tolva: cannot read x.csv: ...", as a
// person expects of a command-line tool. These two write that beginning, so
// every message of every command begins the same way.
#pragma once

#include <ostream>
#include <string_view>

namespace tolva {

// Writes "tolva: WHAT\n" to stderr and returns kExitFailed, so that a command
// whose work could not be done ends with `return Fail(why);`.
int Fail(std::string_view what);

// Writes "tolva: " to stderr and returns the stream, for a message built up
// in parts: `Complain() << "cannot open " << name << ": " << why << "\n";`.
// The caller ends the line and gives the exit status.
std::ostream& Complain();

}  // namespace tolva
