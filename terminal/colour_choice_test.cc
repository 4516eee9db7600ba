#include "terminal/colour_choice.h"

#include <gtest/gtest.h>

#include <set>

#include "terminal/terminfo_colours.h"

namespace tolva {
namespace {

// The PC colours used below, by PC number.
constexpr int kBlack = 0, kBlue = 1, kBrown = 6, kYellow = 14;

TEST(ColourChoice, NearestOfThe256ForEveryPcColour) {
  // Worked out by hand over the cube levels 00 5f 87 af d7 ff and the greys
  // 08, 12, ... ee: light grey #aaaaaa is nearer grey #a8a8a8 (248) than
  // cube #afafaf (145), dark grey #555555 nearer #585858 (240) than #5f5f5f.
  const int kWant[16] = {16, 19, 34, 37, 124, 127, 130, 248,
                         240, 63, 83, 87, 203, 207, 227, 231};
  std::set<int> seen;
  for (int pc = 0; pc < 16; ++pc) {
    int index = Nearest256(kPcRgb[pc]);
    EXPECT_EQ(index, kWant[pc]) << "PC colour " << pc;
    EXPECT_EQ(PcColourOf256(index), pc) << "PC colour " << pc;
    seen.insert(index);
  }
  EXPECT_EQ(seen.size(), 16u);  // no two PC colours drawn alike
  EXPECT_EQ(Palette256(130), 0xaf5f00u);
  EXPECT_EQ(Palette256(248), 0xa8a8a8u);
  EXPECT_EQ(PcColourOf256(3), -1);  // the terminal's own: never a PC colour
  EXPECT_EQ(PcColourOf256(131), -1);
}

// The whole decision over the real terminfo database: terminal type and
// environment to the entry used and the bytes that set brown and yellow
// text on blue and black backgrounds.
TEST(ColourChoice, TerminalTypeAndEnvironmentToEscapeSequences) {
  struct Case {
    ColourEnv env;
    const char* type;  // the entry drawn with
    ColourDepth depth;
    const char* brown;   // foreground
    const char* yellow;  // foreground ("+bold": with the bold attribute)
    const char* blue;    // background
    const char* black;   // background
  };
  const char* kAnsi[] = {"\x1b[33m", "\x1b[33m+bold", "\x1b[44m", "\x1b[40m"};
  const char* kCube[] = {"\x1b[38;5;130m", "\x1b[38;5;227m", "\x1b[48;5;19m", "\x1b[48;5;16m"};
  const char* kRgb[] = {"\x1b[38:2::170:85:0m", "\x1b[38:2::255:255:85m",
                        "\x1b[48:2::0:1:170m", "\x1b[48:2::0:1:0m"};
  using D = ColourDepth;
  const Case kCases[] = {
      {{"linux", "", ""}, "linux", D::kTerminal, kAnsi[0], kAnsi[1], kAnsi[2], kAnsi[3]},
      {{"xterm", "", ""}, "xterm", D::kTerminal, kAnsi[0], kAnsi[1], kAnsi[2], kAnsi[3]},
      // The terminal says it shows any colour; terminfo has a wider entry.
      {{"xterm", "truecolor", ""}, "xterm-256color", D::kCube256, kCube[0], kCube[1], kCube[2], kCube[3]},
      {{"screen", "24bit", ""}, "screen-256color", D::kCube256, kCube[0], kCube[1], kCube[2], kCube[3]},
      {{"linux", "truecolor", ""}, "linux", D::kTerminal, kAnsi[0], kAnsi[1], kAnsi[2], kAnsi[3]},
      {{"xterm", "yes", ""}, "xterm", D::kTerminal, kAnsi[0], kAnsi[1], kAnsi[2], kAnsi[3]},
      {{"xterm-256color", "", ""}, "xterm-256color", D::kCube256, kCube[0], kCube[1], kCube[2], kCube[3]},
      {{"tmux-256color", "", ""}, "tmux-256color", D::kCube256, kCube[0], kCube[1], kCube[2], kCube[3]},
      // COLORTERM alone does not make direct colour: terminfo must offer it.
      {{"tmux-256color", "truecolor", ""}, "tmux-256color", D::kCube256, kCube[0], kCube[1], kCube[2], kCube[3]},
      {{"xterm-direct", "", ""}, "xterm-direct", D::kDirect, kRgb[0], kRgb[1], kRgb[2], kRgb[3]},
      // Numbers below 256 are the palette here: blue and black stay RGB.
      {{"xterm-direct256", "", ""}, "xterm-direct256", D::kDirect, kRgb[0], kRgb[1], kRgb[2], kRgb[3]},
      {{"tmux-direct", "truecolor", ""}, "tmux-direct", D::kDirect, kRgb[0], kRgb[1], kRgb[2], kRgb[3]},
      // Forced to the terminal's own sixteen.
      {{"xterm-256color", "truecolor", "16"}, "xterm-256color", D::kTerminal,
       "\x1b[33m", "\x1b[93m", "\x1b[44m", "\x1b[40m"},
      {{"xterm", "truecolor", "16"}, "xterm", D::kTerminal, kAnsi[0], kAnsi[1], kAnsi[2], kAnsi[3]},
      {{"xterm-direct", "", "16"}, "xterm-direct", D::kTerminal, kAnsi[0], kAnsi[1], kAnsi[2], kAnsi[3]},
      {{"xterm-256color", "", "256"}, "xterm-256color", D::kCube256, kCube[0], kCube[1], kCube[2], kCube[3]},
      // An xterm-like type this system lacks is driven as xterm-256color.
      {{"xterm-nonesuch", "", ""}, "xterm-256color", D::kCube256, kCube[0], kCube[1], kCube[2], kCube[3]},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.env.term + " COLORTERM=" + c.env.colorterm + " TOLVA_COLORS=" + c.env.tolva_colors);
    ColourPlan plan = PlanColours(c.env, LookUpTerminfoColours);
    ASSERT_EQ(plan.terminal_type, c.type);
    EXPECT_EQ(plan.depth, c.depth);
    std::optional<TerminfoEntry> entry = ReadTerminfo(plan.terminal_type);
    ASSERT_TRUE(entry.has_value());
    auto foreground = [&](int pc) {
      CursesColour colour = PcCursesColour(plan, pc);
      return ColourSequence(entry->setaf, colour.number) + (colour.bold ? "+bold" : "");
    };
    auto background = [&](int pc) {
      CursesColour colour = PcCursesColour(plan, pc);
      EXPECT_FALSE(colour.bold);
      return ColourSequence(entry->setab, colour.number);
    };
    EXPECT_EQ(foreground(kBrown), c.brown);
    EXPECT_EQ(foreground(kYellow), c.yellow);
    EXPECT_EQ(background(kBlue), c.blue);
    EXPECT_EQ(background(kBlack), c.black);
  }
}

TEST(ColourChoice, NoUsableEntry) {
  EXPECT_EQ(PlanColours({"nonesuch", "truecolor", ""}, LookUpTerminfoColours).terminal_type, "");
  EXPECT_EQ(PlanColours({"", "", ""}, LookUpTerminfoColours).terminal_type, "");
  // An entry without colours: bold and reverse only, whatever COLORTERM says.
  ColourPlan vt100 = PlanColours({"vt100", "truecolor", ""}, LookUpTerminfoColours);
  EXPECT_EQ(vt100.terminal_type, "vt100");
  EXPECT_EQ(vt100.depth, ColourDepth::kNone);
}

}  // namespace
}  // namespace tolva
