// The screen services object and the small services that only pass to a
// device: the beep and today's date.
#include "screen/screen.h"

#include "base/day_number.h"
#include "screen/screen_impl.h"

namespace tolva {

Screen::Screen(Platform& platform, Context& ctx)
    : impl_(std::make_unique<Impl>(platform, ctx)) {}

Screen::~Screen() = default;

void Screen::Beep(int frequency, int duration) {
  impl_->platform.speaker->Beep(frequency, duration);
}

int32_t Screen::Today() { return impl_->platform.clock->Today(); }

int Screen::CurrentYear() {
  int year = CivilFromDay(Today()).year;
  return year > 0 ? year : 2000;  // a clock outside 1801-2099 reads as 2000
}

void Screen::SetDiagnosticDirectory(std::string directory) {
  impl_->diagnostic_dir = std::move(directory);
}

}  // namespace tolva
