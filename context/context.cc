/*
 * Wires the shared state together: the files get the addresses of the record buffers, a failure
 * hook that falls back to the screen's report, and the platform's clock for the journal.
 */
#include "context/context.h"

#include "data/journal.h"

namespace tolva {

Context::Context(Platform& p, std::string directory, FatalHook fatal)
    : platform(p),
      screen(p, *this),
      files(directory, &REC, &DES, &CUS, &PAY, &CON,
            fatal ? std::move(fatal) : [this](const FatalInfo& info) { screen.Fatal(info); }) {
  // Moved only now: files was built from a copy of directory, and an earlier move could have left
  // it an empty path.
  screen.SetDiagnosticDirectory(std::move(directory));
  files.Journal().SetClock([this](int32_t* day, int32_t* time) {
    if (platform.clock == nullptr) return;
    *day = platform.clock->Today();
    *time = platform.clock->TimeOfDay();
  });
}

void* RecordBuffer(Context& ctx, FileId id) {
  switch (id) {
    case FileId::REC:
      return &ctx.REC;
    case FileId::DES:
      return &ctx.DES;
    case FileId::CUS:
      return &ctx.CUS;
    case FileId::PAY:
      return &ctx.PAY;
    case FileId::CON:
      return &ctx.CON;
    case FileId::kHistory:  // the history and the journal are none of the forms' files
    case FileId::kJournal:
      break;
  }
  return nullptr;
}

}  // namespace tolva
