#include <gtest/gtest.h>

#include "tests/e2e/tmux_session.h"

namespace tolva::e2e {
namespace {

TEST(CaptureParser, StateCarriesAcrossRows) {
  // tmux sends only changes: the blue background set on row 1 still holds
  // at the start of row 2.
  std::string text =
      "\x1b[93m\x1b[44m\xe2\x95\x94x\n"
      "y\x1b[5mB\x1b[0m \x1b[1m\x1b[33mZ\n"
      "\x1b[0m\x1b[38;5;12m\x1b[48;5;1mc\x1b[39;49md\x1b[7me\n";
  auto cells = ParseCapture(text, 4, 3);
  EXPECT_EQ(cells[0][0], (TmuxCell{"\xe2\x95\x94", 0x1e}));
  EXPECT_EQ(cells[0][1], (TmuxCell{"x", 0x1e}));
  EXPECT_EQ(cells[0][2], (TmuxCell{" ", 0x07}));  // nothing captured there
  EXPECT_EQ(cells[1][0], (TmuxCell{"y", 0x1e}));
  EXPECT_EQ(cells[1][1], (TmuxCell{"B", 0x9e}));
  EXPECT_EQ(cells[1][2], (TmuxCell{" ", 0x07}));
  EXPECT_EQ(cells[1][3], (TmuxCell{"Z", 0x0e}));  // bold brown = yellow
  EXPECT_EQ(cells[2][0], (TmuxCell{"c", 0x49}));  // 256-colour form
  EXPECT_EQ(cells[2][1], (TmuxCell{"d", 0x07}));
  EXPECT_EQ(cells[2][2], (TmuxCell{"e", 0x70}));  // reverse
}

// The program draws PC colours from the 256 palette or as RGB; they read
// back as PC colours, and as the codes that set them.
TEST(CaptureParser, PcColoursFromThe256AndAsRgb) {
  std::string text =
      "\x1b[38;5;227m\x1b[48;5;130mR\x1b[38;5;3mo\x1b[38;2;170;85;0m\x1b[48;2;0;1;170mb"
      "\x1b[38;5;131;48;2;0;0;170mx\n";
  auto cells = ParseCapture(text, 4, 1);
  EXPECT_EQ(cells[0][0].attr, 0x6e);  // yellow on brown
  EXPECT_EQ(cells[0][1].attr, 0x66);  // the terminal's own yellow stands for brown
  EXPECT_EQ(cells[0][2].attr, 0x16);  // brown on blue
  EXPECT_EQ(cells[0][3].attr, 0x07);  // neither is drawn for a PC colour
  auto codes = ParseCaptureCodes(text, 4, 1);
  EXPECT_EQ(codes[0][0], (TmuxColourCodes{"38;5;227", "48;5;130"}));
  EXPECT_EQ(codes[0][1], (TmuxColourCodes{"38;5;3", "48;5;130"}));
  EXPECT_EQ(codes[0][2], (TmuxColourCodes{"38;2;170;85;0", "48;2;0;1;170"}));
  EXPECT_EQ(codes[0][3], (TmuxColourCodes{"38;5;131", "48;2;0;0;170"}));
}

}  // namespace
}  // namespace tolva::e2e
