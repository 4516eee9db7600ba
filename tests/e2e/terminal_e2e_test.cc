// The real terminal, through tolva_term_demo running in tmux.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_codes.h"
#include "terminal/terminal.h"
#include "tests/e2e/tmux_session.h"

namespace tolva {
namespace {

using e2e::TmuxCell;
using e2e::TmuxSession;

std::string Demo() { return e2e::BinaryDir() + "/terminal/tolva_term_demo"; }

constexpr const char* kTitle = "TOL-VA terminal test";

// Runs the demo and waits for its pattern.
class TerminalE2E : public ::testing::Test {
 protected:
  void Start(const TmuxSession::Options& options = {}) {
    StartWith(options);
  }
  void StartWithEnv(const std::string& var) {
    TmuxSession::Options options;
    options.env = {var};
    StartWith(options);
  }
  void StartWith(const TmuxSession::Options& options) {
    tmux_ = std::make_unique<TmuxSession>(std::vector<std::string>{Demo()}, options);
    ASSERT_TRUE(tmux_->ok());
  }
  // Sends the keys and waits for key number n to show `code`.
  void ExpectKey(std::initializer_list<std::string_view> keys, int code) {
    tmux_->SendKeys(keys);
    std::string want = "Key " + std::to_string(++keys_seen_) + ": " + std::to_string(code) + " ";
    EXPECT_TRUE(tmux_->WaitForText(want)) << want << "\n" << tmux_->Capture();
  }
  std::unique_ptr<TmuxSession> tmux_;
  int keys_seen_ = 0;
};

bool StartsWith(const std::string& text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Glyph(uint8_t code) { return Utf8(Cp437ToUnicode(code)); }

// Checks the frame, the 16 foreground colours, the blinking cell and the
// control-code pictures. `black_on_black` is how a black-on-black cell comes
// out (a blank in another colour when the terminal lacks colour pairs).
void ExpectPattern(TmuxSession& tmux, TmuxCell black_on_black) {
  auto cells = tmux.CaptureCells();
  EXPECT_EQ(cells[1][1], (TmuxCell{"╔", 0x1e}));
  EXPECT_EQ(cells[1][2], (TmuxCell{"═", 0x1e}));
  EXPECT_EQ(cells[1][50], (TmuxCell{"╗", 0x1e}));
  EXPECT_EQ(cells[11][1], (TmuxCell{"╚", 0x1e}));
  EXPECT_EQ(cells[5][1], (TmuxCell{"║", 0x1e}));
  EXPECT_EQ(cells[1][51], (TmuxCell{" ", 0x07}));
  EXPECT_EQ(cells[4][13], black_on_black);
  for (int fg = 1; fg < 16; ++fg) {
    EXPECT_EQ(cells[4][13 + fg],
              (TmuxCell{std::string(1, "0123456789ABCDEF"[fg]), static_cast<uint8_t>(fg)}))
        << "foreground " << fg;
  }
  EXPECT_EQ(cells[6][12], (TmuxCell{"B", 0x9e}));  // blinking yellow on blue
  for (int c = 1; c < 32; ++c) {
    EXPECT_EQ(cells[8][12 + c].glyph, Glyph(static_cast<uint8_t>(c))) << "code " << c;
  }
  EXPECT_EQ(cells[8][44].glyph, "⌂");
  EXPECT_EQ(cells[8][45].glyph, " ");  // 0x00
}

TEST_F(TerminalE2E, DrawsGlyphsColoursBlinkAndCursor) {
  Start();
  ASSERT_TRUE(tmux_->WaitForText(kTitle)) << tmux_->Capture();
  ExpectPattern(*tmux_, TmuxCell{"0", 0x00});
  EXPECT_TRUE(StartsWith(tmux_->Line(10), " ║ Blocks: ░▒▓█▄▀■ ╔╦╗╠╬╣ é½ß ")) << tmux_->Line(10);
  e2e::TmuxCursor cursor = tmux_->Cursor();
  EXPECT_EQ(cursor.x, 12);  // after "Press a key"
  EXPECT_EQ(cursor.y, 23);
  EXPECT_TRUE(cursor.visible);
  ExpectKey({"h"}, 'h');
  EXPECT_FALSE(tmux_->Cursor().visible);
  ExpectKey({"s"}, 's');
  EXPECT_TRUE(tmux_->Cursor().visible);
}

TEST_F(TerminalE2E, EightColourTerminalShowsBrightAsBold) {
  StartWithEnv("TERM=xterm");
  ASSERT_TRUE(tmux_->WaitForText(kTitle)) << tmux_->Capture();
  ExpectPattern(*tmux_, TmuxCell{" ", 0x07});
}

TEST_F(TerminalE2E, NonUtf8LocaleStillDrawsTheFrame) {
  StartWithEnv("LC_ALL=C");
  ASSERT_TRUE(tmux_->WaitForText(kTitle)) << tmux_->Capture();
  EXPECT_TRUE(StartsWith(tmux_->Line(2), " ╔═══")) << tmux_->Line(2);
  ExpectKey({"Enter"}, 257);
}

TEST_F(TerminalE2E, DecodesKeys) {
  Start();
  ASSERT_TRUE(tmux_->WaitForText(kTitle));
  ExpectKey({"Enter"}, 257);
  ExpectKey({"C-Enter"}, 280);  // tmux sends it because the demo asked
  ExpectKey({"C-j"}, 280);
  ExpectKey({"BTab"}, 276);
  ExpectKey({"F5"}, 2053);
  ExpectKey({"C-PPage"}, 284);
  ExpectKey({"M-a"}, 1089);
  ExpectKey({"C-c"}, kKeyCtrlBreak);
  ExpectKey({"S-Enter"}, 274);
  ExpectKey({"Escape"}, 256);
  ExpectKey({"Up"}, 262);  // not Alt-something: the Esc was decided first
  tmux_->SendHex("1b 5b 32 37 3b 35 3b 31 33 7e");  // xterm's Ctrl-Enter
  ExpectKey({}, 280);
  tmux_->SendLiteral("é");
  ExpectKey({}, 130);
  // The key behind "p" is looked at without being taken.
  ++keys_seen_;
  ExpectKey({"p", "q"}, 'q');
  EXPECT_TRUE(tmux_->WaitForText("Peek: 113"));
  ExpectKey({"p"}, 'p');
  EXPECT_TRUE(tmux_->WaitForText("Peek: 0 "));
  ExpectKey({"b"}, 'b');
  EXPECT_GE(tmux_->Bells(), 1);
  ExpectKey({"Escape"}, 256);
  tmux_->SendKey("Escape");  // Esc twice quits
  ASSERT_TRUE(tmux_->WaitForExit());
  EXPECT_EQ(tmux_->ExitStatus(), 0);
}

TEST_F(TerminalE2E, CtrlRightBracketIsCtrlEsc) {
  Start();
  ASSERT_TRUE(tmux_->WaitForText(kTitle));
  tmux_->SendKey("C-]");
  ASSERT_TRUE(tmux_->WaitForExit());
  EXPECT_EQ(tmux_->ExitStatus(), 0);
}

TEST_F(TerminalE2E, SigtermEndsWithStatus143) {
  Start();
  ASSERT_TRUE(tmux_->WaitForText(kTitle));
  tmux_->Kill(SIGTERM);
  ASSERT_TRUE(tmux_->WaitForExit());
  EXPECT_EQ(tmux_->ExitStatus(), 143);
}

// After the demo is ended by a signal, the shell that ran it finds the
// terminal as it was: the same termios, the normal screen, a visible cursor,
// no keypad mode and no extended keys.
TEST(TerminalSignals, EveryWayOutRestoresTheTerminal) {
  struct Case {
    int signal;
    int status;
  };
  for (Case c : {Case{SIGTERM, 143}, Case{SIGHUP, 129}, Case{SIGABRT, 134}}) {
    std::string script =
        "a=$(stty -g); '" + Demo() + "'; echo \"status=$?\"; b=$(stty -g); "
        "[ \"$a\" = \"$b\" ] && echo TTY-SAME || echo TTY-CHANGED; exec cat -v";
    TmuxSession tmux({"sh", "-c", script});
    ASSERT_TRUE(tmux.ok());
    ASSERT_TRUE(tmux.WaitForText(kTitle));
    std::string shell = std::to_string(tmux.Pid());
    std::ifstream children("/proc/" + shell + "/task/" + shell + "/children");
    int demo = 0;
    children >> demo;
    ASSERT_GT(demo, 0);
    kill(demo, c.signal);
    std::string status = "status=" + std::to_string(c.status);
    ASSERT_TRUE(tmux.WaitForText(status)) << c.signal << "\n" << tmux.Capture();
    EXPECT_TRUE(tmux.WaitForText("TTY-SAME")) << tmux.Capture();
    EXPECT_EQ(tmux.Display("#{alternate_on} #{cursor_flag} #{keypad_flag} #{keypad_cursor_flag}"),
              "0 1 0 0");
    // With extended keys still on, cat would echo C-Enter as ^[[13;5u.
    tmux.SendKeys({"C-Enter", "x", "y", "Enter"});
    EXPECT_TRUE(tmux.WaitForText("xy")) << tmux.Capture();
    EXPECT_EQ(tmux.Line(4).substr(0, 3), "xy ") << tmux.Capture();
    EXPECT_EQ(tmux.Capture().find("13;5u"), std::string::npos) << tmux.Capture();
  }
}

TEST_F(TerminalE2E, TooSmallTerminalWaitsForAResize) {
  TmuxSession::Options small;
  small.cols = 60;
  small.rows = 20;
  Start(small);
  ASSERT_TRUE(tmux_->WaitForText(kTooSmallMessage)) << tmux_->Capture();
  tmux_->SendKeys({"x"});  // ignored while too small
  tmux_->Resize(80, 25);
  ASSERT_TRUE(tmux_->WaitForText(kTitle)) << tmux_->Capture();
  EXPECT_TRUE(tmux_->WaitForText("Press a key"));
  // Shrunk while waiting for a key, then made larger than needed: the
  // screen sits at the top left and everything is drawn again.
  tmux_->Resize(79, 25);
  ASSERT_TRUE(tmux_->WaitForText(kTooSmallMessage)) << tmux_->Capture();
  EXPECT_EQ(tmux_->Capture().find(kTitle), std::string::npos);
  tmux_->Resize(100, 30);
  ASSERT_TRUE(tmux_->WaitForText(kTitle)) << tmux_->Capture();
  EXPECT_TRUE(StartsWith(tmux_->Line(2), " ╔═")) << tmux_->Line(2);
  ExpectPattern(*tmux_, TmuxCell{"0", 0x00});
  ExpectKey({"y"}, 'y');
}

}  // namespace
}  // namespace tolva
