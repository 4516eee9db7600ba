#include "terminal/colour_choice.h"

namespace tolva {
namespace {

// PC colour numbers (1 blue, 4 red, 6 brown ...) in curses/ANSI order.
constexpr int kCursesOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The six levels of each axis of the 6x6x6 colour cube (indices 16-231).
constexpr int kCubeLevel[6] = {0x00, 0x5f, 0x87, 0xaf, 0xd7, 0xff};

bool SaysTrueColour(const std::string& colorterm) {
  return colorterm == "truecolor" || colorterm == "24bit";
}

int Channel(uint32_t rgb, int shift) { return static_cast<int>((rgb >> shift) & 0xff); }

}  // namespace

ColourPlan PlanColours(const ColourEnv& env, const TerminfoLookup& lookup) {
  ColourPlan plan{env.term};
  std::optional<TerminfoColours> entry = lookup(env.term);
  // A newer xterm-like terminal (xterm-kitty over ssh, say) whose entry is
  // missing on this system is driven as an xterm.
  if (!entry && env.term.compare(0, 5, "xterm") == 0) {
    plan.terminal_type = "xterm-256color";
    entry = lookup(plan.terminal_type);
  }
  if (!entry) {
    plan.terminal_type.clear();
    return plan;
  }
  plan.colors = entry->colors;
  if (plan.colors <= 0) return plan;
  plan.depth = ColourDepth::kTerminal;
  if (env.tolva_colors == "16") {
    // A direct-colour entry names only eight colours of the terminal's own
    // (its higher numbers are RGB values), so bright is drawn bold there.
    if (entry->rgb) plan.colors = 8;
    return plan;
  }
  if (entry->rgb && plan.colors >= (1 << 24)) {
    plan.depth = ColourDepth::kDirect;
  } else if (plan.colors >= 256) {
    plan.depth = ColourDepth::kCube256;
  } else if (SaysTrueColour(env.colorterm)) {
    std::string wider = plan.terminal_type + "-256color";
    std::optional<TerminfoColours> sibling = lookup(wider);
    if (sibling && sibling->colors >= 256) {
      plan = ColourPlan{wider, ColourDepth::kCube256, sibling->colors};
    }
  }
  return plan;
}

CursesColour PcCursesColour(const ColourPlan& plan, int pc) {
  pc &= 15;
  switch (plan.depth) {
    case ColourDepth::kNone:
      return {};
    case ColourDepth::kTerminal: {
      int number = kCursesOrder[pc & 7];
      if ((pc & 8) == 0) return {number, false};
      if (plan.colors >= 16) return {number + 8, false};
      return {number, true};
    }
    case ColourDepth::kCube256:
      return {Nearest256(kPcRgb[pc]), false};
    case ColourDepth::kDirect: {
      // Direct-colour entries keep the values below 8 (or 256) for the
      // terminal's own palette; black and blue (no red, no green) would
      // fall there, so they get green 1, which nobody can see.
      uint32_t rgb = kPcRgb[pc];
      if (rgb < 256) rgb |= 0x000100;
      return {static_cast<int>(rgb), false};
    }
  }
  return {};
}

uint32_t Palette256(int index) {
  if (index >= 232) {
    uint32_t grey = static_cast<uint32_t>(8 + 10 * (index - 232));
    return grey << 16 | grey << 8 | grey;
  }
  int i = index - 16;
  return static_cast<uint32_t>(kCubeLevel[i / 36] << 16 | kCubeLevel[i / 6 % 6] << 8 |
                               kCubeLevel[i % 6]);
}

int Nearest256(uint32_t rgb) {
  int best = 16;
  long best_distance = -1;
  for (int index = 16; index < 256; ++index) {
    uint32_t p = Palette256(index);
    long distance = 0;
    for (int shift : {16, 8, 0}) {
      long d = Channel(rgb, shift) - Channel(p, shift);
      distance += d * d;
    }
    if (best_distance < 0 || distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

int PcColourOf256(int index) {
  static const int* const kNearest = [] {
    static int nearest[16];
    for (int pc = 0; pc < 16; ++pc) nearest[pc] = Nearest256(kPcRgb[pc]);
    return nearest;
  }();
  for (int pc = 0; pc < 16; ++pc) {
    if (kNearest[pc] == index) return pc;
  }
  return -1;
}

}  // namespace tolva
