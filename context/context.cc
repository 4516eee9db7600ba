#include "context/context.h"

#include "data/journal.h"

namespace tolva {

Context::Context(Platform& p, std::string directory, FatalHook fatal)
    : platform(p),
      screen(p, *this),
      files(directory, &REC, &DES, &CUS, &PAY, &CON,
            fatal ? std::move(fatal) : [this](const FatalInfo& info) { screen.Fatal(info); }) {
  screen.SetDiagnosticDirectory(std::move(directory));
  files.Journal().SetClock([this](int32_t* day, int32_t* time) {
    if (platform.clock == nullptr) return;
    *day = platform.clock->Today();
    *time = platform.clock->TimeOfDay();
  });
}

}  // namespace tolva
