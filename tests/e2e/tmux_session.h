// End-to-end tests: a program running in a private tmux server, driven by
// keys and read back as text or as cells with their colours.
//
// Each TmuxSession starts its own server (tmux -L <unique name> -f
// /dev/null), so tests can run in parallel, and kills it (and removes its
// socket) when destroyed.
// The program runs in a window of 80x25 (unless told otherwise) with
// TERM=tmux-256color, LANG=C.UTF-8 and ESCDELAY=25, LC_ALL, LC_CTYPE,
// COLORTERM and TOLVA_COLORS removed (so the colours do not depend on the
// terminal the tests were started from), plus any extra variables;
// remain-on-exit keeps the pane after the program ends so that its exit
// status can be read.
//
// Keys: SendKeys takes tmux key names ("Enter", "C-Enter", "BTab", "F5",
// "M-a", "C-]"), all in ONE send-keys call, which reaches the program in
// one read. An "Escape" is therefore always sent on its own, and after it
// the next key waits a little longer than the escape delay, so that it is
// not read as Alt plus the next key. Keys that tmux only sends to a program
// that asked for extended keys (C-Enter, C-Escape, S-Enter, ...) rely on
// the program's own \e[>4;2m.
//
// Waiting: use WaitForText / WaitForChange / WaitForExit, which poll with
// a timeout, never fixed sleeps.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::e2e {

// The directory of the build (where tolva and the test binaries are).
std::string BinaryDir();

struct TmuxCell {
  std::string glyph = " ";  // one character, UTF-8
  uint8_t attr = 0x07;      // PC attribute: fg | bg << 4 | blink << 7
  bool operator==(const TmuxCell&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TmuxCell& cell) {
  static const char kHex[] = "0123456789abcdef";
  return os << "{\"" << cell.glyph << "\", 0x" << kHex[cell.attr >> 4]
            << kHex[cell.attr & 15] << "}";
}

// The SGR parameters a cell's colours were last set with, as the capture
// gives them ("38;5;130", "43", "38;2;170;85;0"; "" = the default).
struct TmuxColourCodes {
  std::string fg;
  std::string bg;
  bool bold = false;
  bool operator==(const TmuxColourCodes&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TmuxColourCodes& codes) {
  return os << "{fg \"" << codes.fg << "\", bg \"" << codes.bg << "\"" << (codes.bold ? ", bold" : "")
            << "}";
}

struct TmuxCursor {
  int x = 0;  // 0-based column
  int y = 0;  // 0-based row
  bool visible = false;
};

class TmuxSession {
 public:
  struct Options {
    std::vector<std::string> env;  // extra "NAME=value" for the program
    std::string cwd;               // working directory ("" = the test's)
    int cols = 80;
    int rows = 25;
  };

  // Starts `argv` (program and arguments, run without a shell) in a new
  // server. Check ok() before using the session.
  explicit TmuxSession(const std::vector<std::string>& argv);
  TmuxSession(const std::vector<std::string>& argv, const Options& options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  bool ok() const { return ok_; }

  // One send-keys call with these key names. "Escape" must come alone.
  void SendKeys(std::initializer_list<std::string_view> names);
  void SendKeys(const std::vector<std::string>& names);
  void SendKey(std::string_view name) { SendKeys({name}); }
  // Exactly these bytes ("1b 5b 41" or "1b5b41").
  void SendHex(std::string_view hex);
  // Text as typed, without key-name lookup.
  void SendLiteral(std::string_view text);

  // The screen as text: `rows` lines of exactly `cols` characters (UTF-8),
  // joined by '\n'.
  std::string Capture();
  std::vector<std::string> Lines();
  // Row `row` (1-based) of Lines().
  std::string Line(int row);
  // The screen as cells with their PC attributes (bold = bright
  // foreground, SGR 5 = blink).
  std::vector<std::vector<TmuxCell>> CaptureCells();
  // The screen as the colour codes of each cell, for checking the colours
  // themselves rather than the PC colours they stand for.
  std::vector<std::vector<TmuxColourCodes>> CaptureColourCodes();

  // Polls until the screen contains `text`; false after the timeout.
  bool WaitForText(std::string_view text, int timeout_ms = 5000);
  // Polls until the screen differs from `before` (a Capture()).
  bool WaitForChange(const std::string& before, int timeout_ms = 5000);

  TmuxCursor Cursor();
  // True once the program has ended.
  bool Dead();
  // Polls until the program has ended; false after the timeout.
  bool WaitForExit(int timeout_ms = 5000);
  // The exit status of the ended program; 128 + the signal for a program
  // ended by a signal, as a shell reports it.
  int ExitStatus();
  // How many bells the program rang (bells close together may count once).
  int Bells();

  void Resize(int cols, int rows);
  // Sends `signal` to the program (the pane's process).
  void Kill(int signal);
  int Pid();

  // Any tmux format, for what the methods above do not cover.
  std::string Display(std::string_view format);
  // Runs a tmux command against this server; its standard output.
  std::string Tmux(const std::vector<std::string>& args, int* status = nullptr);

 private:
  std::string server_;
  std::string socket_;
  int cols_;
  int rows_;
  bool ok_ = false;
  bool after_escape_ = false;
};

// Parses the output of `capture-pane -p -e -N` (tmux emits SGR changes
// only, so the state carries over row ends) into rows x cols cells.
// 256-colour indices and RGB values come back as PC colours when they are
// the ones the program draws PC colours with (colour_choice.h).
std::vector<std::vector<TmuxCell>> ParseCapture(std::string_view text, int cols,
                                                int rows);
// The same capture as colour codes.
std::vector<std::vector<TmuxColourCodes>> ParseCaptureCodes(std::string_view text, int cols,
                                                            int rows);

}  // namespace tolva::e2e
