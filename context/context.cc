/*
 * Wires the record buffers and a fatal handler into the files.
 */
#include "context/context.h"

namespace tolva {

Context::Context(Platform& p, std::string directory, FatalHook fatal)
    : platform(p),
      screen(p, *this),
      files(directory, &REC, &DES, &CUS, &PAY, &CON,
            fatal ? std::move(fatal) : [this](const FatalInfo& info) { screen.Fatal(info); }) {
  // Moved last: files has already taken its copy.
  screen.SetDiagnosticDirectory(std::move(directory));
}

}  // namespace tolva
