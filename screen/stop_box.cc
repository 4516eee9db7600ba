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

void Screen::Impl::StopBox(std::string_view text) {
  Overlay overlay(*this, kStopBox);
  cells.DrawBox(kStopBox, " Program Stop ");
  cells.PutInBox(kStopBox, 4, text.substr(0, kMaxMessage));
  cells.PutInBox(kStopBox, 6, "Press Esc to quit program, Enter to continue");
  for (;;) {
    platform.console->Present(cells.grid, cursor);
    switch (platform.keyboard->NextKey()) {
      case kKeyEsc:
      case kKeyCtrlEsc:
      case kKeyCtrlQ:
      case kKeyCtrlBreak:
        platform.terminator->Exit(0);
      case kKeyEnter:
      case kKeyCtrlEnter:
        return;
      default:
        DoBeep();
        break;
    }
  }
}

void Screen::Stop(std::string_view message) {
  std::string shown = "'";
  shown += TrimRight(message).substr(0, kMaxMessage - 2);
  shown += "'";
  impl_->StopBox(shown);
}

}  // namespace tolva
