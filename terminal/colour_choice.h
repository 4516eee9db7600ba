// How the sixteen PC colours are drawn on this terminal: the choice made
// once at start-up from terminfo and the environment, and the curses colour
// number of each PC colour under that choice.
//
// The terminal's own sixteen colours are its palette, not the PC's: its
// "dark yellow" is olive, not brown. So where the terminal can show other
// colours, each PC colour is drawn as its own RGB value:
//   - TOLVA_COLORS=16 keeps the terminal's own colours whatever it can do
//     (for a user who prefers the terminal's theme);
//   - a direct-colour terminfo entry (the RGB capability and 2^24 colours,
//     such as xterm-direct): the RGB value itself;
//   - 256 colours or more (xterm-256color, tmux-256color): the nearest of
//     the colour cube and grey ramp, indices 16-255; never 0-15, whose look
//     the terminal chooses;
//   - fewer colours, but COLORTERM=truecolor or 24bit (a terminal that says
//     it shows any colour under a TERM that says less): the same as 256,
//     through the "<TERM>-256color" entry when terminfo has one;
//   - otherwise (the Linux console, TERM=xterm with 8 colours) the
//     terminal's own colours: 8 plus bold for bright, or 16.
// Blink stays an attribute, so 16 foregrounds on 8 backgrounds need at most
// 128 colour pairs.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tolva {

// The PC's sixteen colours as 0xRRGGBB, by PC colour number.
inline constexpr uint32_t kPcRgb[16] = {
    0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
    0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff};

enum class ColourDepth {
  kNone,      // no colours at all: bold and reverse only
  kTerminal,  // the terminal's own 8 or 16 colours
  kCube256,   // indices 16-255 of the 256-colour palette
  kDirect,    // RGB values
};

// What one terminfo entry says about colours.
struct TerminfoColours {
  int colors = 0;    // the colors capability (0 when absent)
  bool rgb = false;  // the RGB capability (direct colour)
};

// Finds a terminfo entry by terminal type; nullopt when there is none.
using TerminfoLookup = std::function<std::optional<TerminfoColours>(const std::string& type)>;

// The environment the choice reads.
struct ColourEnv {
  std::string term;          // TERM
  std::string colorterm;     // COLORTERM
  std::string tolva_colors;  // TOLVA_COLORS
};

struct ColourPlan {
  // The terminfo entry to draw with: TERM, or a stand-in for it (xterm-256color
  // for an xterm-like type that terminfo lacks, "<TERM>-256color" for the
  // COLORTERM case); "" when there is no usable entry at all.
  std::string terminal_type;
  ColourDepth depth = ColourDepth::kNone;
  // The entry's colour count; for the terminal's own colours, how many of
  // them there are (8 on a direct-colour entry).
  int colors = 0;
};

ColourPlan PlanColours(const ColourEnv& env, const TerminfoLookup& lookup);

// The curses colour of a PC colour. `bold` is set when the terminal has
// only 8 colours and a bright foreground is shown by the bold attribute.
struct CursesColour {
  int number = 0;
  bool bold = false;
  bool operator==(const CursesColour&) const = default;
};
// `pc` is 0-15; backgrounds are only ever 0-7 (bit 7 is blink).
CursesColour PcCursesColour(const ColourPlan& plan, int pc);

// The index of the 256-colour palette (16-255) nearest to 0xRRGGBB.
int Nearest256(uint32_t rgb);
// The colour of palette index 16-255 as 0xRRGGBB.
uint32_t Palette256(int index);
// The PC colour (0-15) whose nearest index is `index`, or -1.
int PcColourOf256(int index);

}  // namespace tolva
