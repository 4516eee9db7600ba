// The real terminal: the console, the keyboard and the way out.
//
// Drawing goes through ncursesw (newterm on the terminal, one wide
// character per cell, code page 437 mapped to Unicode so that no byte of
// the screen can act as a control character). Keys do not: the terminal is
// put into raw mode (no ISIG, IXON or ICRNL, so Ctrl-C, Ctrl-S, Ctrl-Q and
// Ctrl-J are keys) and read through our own KeyDecoder, with a lone Esc
// decided after $ESCDELAY milliseconds of silence (25 by default).
//
// Start-up switches on the application cursor keys and keypad (smkx),
// "Alt sends ESC" (\e[?1036h) and the extended key reports that give
// Ctrl-Enter and Ctrl-Esc: xterm's modifyOtherKeys (\e[>4;2m) and kitty's
// keyboard protocol (\e[>1u, pushed on the alternate screen), the last two
// not on the Linux console. Every way out undoes all of it: Exit, Restore,
// the destructor, SIGTERM/SIGHUP/SIGINT and the fatal signals (see
// terminal_signals.h).
//
// Colours: chosen once at start-up (see colour_choice.h): the PC's own
// sixteen where the terminal can show them, else the terminal's own.
//
// Screen size: the 80x25 console sits at the top left of a larger
// terminal. A smaller one is cleared and shows a one-line message; keys
// are then ignored until the terminal is large enough again, when
// everything is drawn afresh.
#pragma once

#include <termios.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/console.h"
#include "platform/exit.h"
#include "platform/key_decoder.h"
#include "platform/keyboard.h"
#include "terminal/colour_choice.h"

namespace tolva {

inline constexpr const char* kTooSmallMessage =
    "TOL-VA needs a terminal of 80 columns by 25 rows";

class Terminal final : public Console, public Keyboard, public Terminator {
 public:
  // Takes over the controlling terminal (or standard input and output when
  // they are one). Sets the locale from the environment, with LC_CTYPE
  // switched to C.UTF-8 when the environment's is not UTF-8 (LC_NUMERIC
  // stays "C", so numbers are always written with a decimal point). With no
  // terminal, or a terminal type curses does not know, the program ends
  // with a message on stderr and status 1.
  Terminal();
  // Restores the terminal.
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Draws the cells that changed since the last Present, then the cursor.
  void Present(const CellGrid& grid, const CursorState& cursor) override;
  // Waits for a key. Draws nothing itself except after a resize.
  int NextKey() override;
  // Looks at the input that is there without waiting; 0 if no whole key.
  int PeekKey() override;
  int WaitKey(int timeout_ms) override;

  [[noreturn]] void Exit(int status) override;
  // Gives the terminal back (normal screen, cooked mode, key modes off).
  // A later Present or NextKey takes it over again.
  void Restore() override;

  // Sounds the terminal's bell.
  void Bell();

 private:
  void TakeOver();
  // Takes the terminal over again after Restore.
  void Resume();
  void WriteTty(const std::string& bytes) const;
  void SetRawMode();
  std::string ModesOn() const;
  std::string ModesOff() const;
  // Notices a resize (SIGWINCH) and redraws for the new size.
  void CheckResize();
  void FitToSize();
  void ShowTooSmall();
  void Draw(bool everything);
  void DrawCursor();
  // Waits up to `timeout_ms` (-1: without limit, but never longer than the
  // escape delay while a sequence is unfinished) for input or a resize,
  // and decodes what came into keys_.
  void ReadInput(int timeout_ms);
  int QuietMs() const;
  // The curses attributes and colour pair of a PC colour attribute;
  // may turn `*glyph` into a blank (see the .cc).
  void CursesLook(uint8_t attr, unsigned* attrs, int* pair, wchar_t* glyph);
  // The colour pair for PC colours fg (0-15) on bg (0-7); 0 when the
  // terminal has no pair left.
  int PairFor(int fg, int bg);

  int tty_fd_ = -1;
  termios saved_{};
  FILE* out_ = nullptr;     // curses draws through these
  FILE* in_ = nullptr;
  void* screen_ = nullptr;  // the curses SCREEN
  bool active_ = false;
  bool linux_console_ = false;
  bool too_small_ = false;
  ColourPlan colour_plan_;
  CursesColour colours_[16] = {};  // by PC colour number
  int max_pairs_ = 0;
  int next_pair_ = 1;
  short pairs_[16 * 8] = {};

  CellGrid wanted_{};
  CellGrid shown_{};
  CursorState cursor_{};
  bool have_grid_ = false;

  KeyDecoder decoder_;
  std::deque<int> keys_;
  std::chrono::steady_clock::time_point last_input_{};
};

}  // namespace tolva
