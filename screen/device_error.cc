// The device-error prompt: a printer that cannot be written, and the
// operator's choice of trying again or giving the output up.
#include "platform/key_codes.h"
#include "screen/screen_impl.h"

namespace tolva {
namespace {

constexpr BoxSpec kDeviceBox{.row = 9, .col = 11, .rows = 8, .cols = 60,
                             .colour = 0x4F};  // as the stop box

}  // namespace

bool Screen::DeviceError(std::string_view device, std::string_view reason) {
  Impl& s = *impl_;
  Overlay overlay(s, kDeviceBox);
  s.cells.DrawBox(kDeviceBox, " Printer Error ");
  s.cells.PutInBox(kDeviceBox, 3, "Cannot print on " + std::string(device));
  s.cells.PutInBox(kDeviceBox, 4, reason);
  s.cells.PutInBox(kDeviceBox, 6, "Press Enter to retry, Esc to cancel");
  for (;;) {
    switch (s.ReadKey()) {
      case kKeyEnter:
      case kKeyCtrlEnter:
        return true;
      case kKeyEsc:
      case kKeyCtrlEsc:
        return false;
      default:
        s.DoBeep();
        break;
    }
  }
}

}  // namespace tolva
