// The stop box: a message over everything, with the choice of ending the
// program or going on. Ctrl-Break while the program waits for a key opens
// it too.
#include "platform/key_codes.h"
#include "screen/screen_impl.h"

namespace tolva {
namespace {

constexpr BoxSpec kStopBox{.row = 10, .col = 16, .rows = 7, .cols = 50,
                           .colour = 0x4F};  // bright white on red
constexpr size_t kMaxMessage = 46;

}  // namespace

// What the box says under its message, and what Esc does there.
struct StopChoices {
  const char* prompt;
  bool esc_quits;  // the program; else Esc answers false
};

namespace {

constexpr StopChoices kProgramStop{"Press Esc to quit program, Enter to continue", true};
constexpr StopChoices kSaveStop{"Press Esc to leave form, Enter to try again", false};
constexpr StopChoices kFormStop{"Press Esc to leave form, Enter to continue", false};
// The box while the program waits for another: no keys taken.
constexpr const char* kWaitingPrompt = "The save waits for it to finish";

std::string Quoted(std::string_view message) {
  std::string shown = "'";
  shown += TrimRight(message).substr(0, kMaxMessage - 2);
  shown += "'";
  return shown;
}

}  // namespace

bool Screen::Impl::StopBox(std::string_view text, const StopChoices& choices) {
  Overlay overlay(*this, kStopBox);
  cells.DrawBox(kStopBox, " Program Stop ");
  cells.PutInBox(kStopBox, 4, text.substr(0, kMaxMessage));
  cells.PutInBox(kStopBox, 6, choices.prompt);
  for (;;) {
    platform.console->Present(cells.grid, cursor);
    switch (platform.keyboard->NextKey()) {
      case kKeyEsc:
      case kKeyCtrlEsc:
      case kKeyCtrlQ:
      case kKeyCtrlBreak:
        if (!choices.esc_quits) return false;
        platform.terminator->Exit(0);
        return false;  // a terminator of a test may come back
      case kKeyEnter:
      case kKeyCtrlEnter:
        return true;
      default:
        DoBeep();
        break;
    }
  }
}

void Screen::Impl::StopBox(std::string_view text) { StopBox(text, kProgramStop); }

void Screen::Stop(std::string_view message) { impl_->StopBox(Quoted(message)); }

bool Screen::SaveStop(std::string_view message) {
  return impl_->StopBox(Quoted(message), kSaveStop);
}

bool Screen::FormStop(std::string_view message) {
  return impl_->StopBox(Quoted(message), kFormStop);
}

bool Screen::WaitingBox(std::string_view message, const std::function<bool()>& wait) {
  Screen::Impl& s = *impl_;
  Overlay overlay(s, kStopBox);
  s.cells.DrawBox(kStopBox, " Program Stop ");
  s.cells.PutInBox(kStopBox, 4, Quoted(message));
  s.cells.PutInBox(kStopBox, 6, kWaitingPrompt);
  s.platform.console->Present(s.cells.grid, s.cursor);
  return wait();
}

}  // namespace tolva
