#include "context/context.h"

namespace tolva {

Context::Context(Platform& p, std::string directory)
    : platform(p),
      screen(p, *this),
      files(directory, &REC, &DES, &CUS, &PAY, &CON,
            [this](const FatalInfo& info) { screen.Fatal(info); }) {
  screen.SetDiagnosticDirectory(std::move(directory));
}

}  // namespace tolva
