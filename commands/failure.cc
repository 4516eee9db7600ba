/*
 * Fail builds on Complain, so the prefix is spelled in one place.
 */
#include "commands/failure.h"

#include <iostream>

#include "commands/command.h"

namespace tolva {

std::ostream& Complain() { return std::cerr << "tolva: "; }

int Fail(std::string_view what) {
  Complain() << what << "\n";
  return kExitFailed;
}

}  // namespace tolva
