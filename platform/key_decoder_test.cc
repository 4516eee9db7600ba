/*
 * Feeds byte strings to KeyDecoder and compares the names of the decoded keys with those expected.
 * The table tests go through Check, which gives each row a fresh decoder, one Feed and one Decode,
 * so rows cannot influence each other. The quiet time in a row decides the fate of an unfinished
 * rest: below the 25 ms default it stays buffered, at kQuiet it is settled. The test of split
 * reads instead keeps one decoder for a whole series of reads, and the last test covers the
 * parsing of the delay setting.
 */
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "platform/key_name.h"

namespace tolva {
namespace {

// Past the escape delay: whatever is buffered is decided.
constexpr int kQuiet = 30;

// One row of a table: bytes that arrive in a single read, and the keys they must give.
struct Case {
  const char* source;  // where the bytes come from
  // A std::string, so that it can hold a zero byte. A plain literal would end at that byte on
  // conversion, so rows with one give the length themselves.
  std::string bytes;
  // Handed to Decode as it is; it matters only when the bytes end in the middle of a sequence.
  int quiet_ms;
  std::vector<int> expected;
};

// Makes a byte string readable in a failure message: Up comes out as \e[A, the two bytes of é as
// \xc3\xa9.
std::string Printable(const std::string& bytes) {
  std::string out;
  // Unsigned, or a byte such as 0xc3 could be negative, pass the c < 0x20 test and print
  // sign-extended with %02x.
  for (unsigned char c : bytes) {
    if (c == 0x1b) {
      out += "\\e";
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// An empty expected list is met both by bytes that were dropped and by bytes still waiting. Rows
// that end in a plain character, such as 'x' or 'q', show in addition that the decoder got past
// the sequence and went on at the right byte.
void Check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    KeyDecoder decoder(kDefaultEscDelayMs);
    decoder.Feed(c.bytes);
    std::vector<int> keys;
    decoder.Decode(c.quiet_ms, &keys);
    EXPECT_EQ(KeyNames(keys), KeyNames(c.expected))
        << c.source << ": \"" << Printable(c.bytes) << "\" after " << c.quiet_ms
        << " ms";
  }
}

TEST(KeyDecoder, SingleBytes) {
  std::vector<Case> cases;
  for (int c = 32; c < 127; ++c) {
    cases.push_back({"printable", std::string(1, char(c)), 0, {c}});
  }
  // Ctrl-A is 512 + 'A' = 577 and arrives as byte 1, hence 576 + c; byte 26 gives 602, Ctrl-Z.
  for (int c = 1; c <= 26; ++c) {
    // These five bytes stand for Ctrl-Break, Ctrl-Backspace, Tab, Ctrl-Enter and Enter, not for
    // their letters; the table below has them.
    if (c == 3 || c == 8 || c == 9 || c == 10 || c == 13) continue;
    cases.push_back({"Ctrl-letter", std::string(1, char(c)), 0, {576 + c}});
  }
  // The same ESC byte appears twice: after 30 ms it is the Esc key, after 10 ms it gives nothing
  // yet, since the rest of a sequence may follow.
  std::vector<Case> special = {
      {"Enter", "\r", 0, {kKeyEnter}},
      {"Tab", "\t", 0, {kKeyTab}},
      {"Backspace", "\x7f", 0, {kKeyBackspace}},
      {"Ctrl-Backspace", "\x08", 0, {kKeyCtrlBackspace}},
      {"Ctrl-Space", std::string(1, '\0'), 0, {kKeyCtrlSpace}},
      {"Ctrl-\\", "\x1c", 0, {kKeyCtrlBackslash}},
      {"Ctrl-6", "\x1e", 0, {566}},
      {"Ctrl--", "\x1f", 0, {557}},
      {"Ctrl-J chord", "\n", 0, {kKeyCtrlEnter}},
      {"Ctrl-] chord", "\x1d", 0, {kKeyCtrlEsc}},
      {"Ctrl-C", "\x03", 0, {kKeyCtrlBreak}},
      {"Ctrl-Q, Ctrl-S", "\x11\x13", 0, {kKeyCtrlQ, 512 + 'S'}},
      {"lone Esc after the delay", "\x1b", kQuiet, {kKeyEsc}},
      {"lone Esc before the delay", "\x1b", 10, {}},
      {"several in one read", "ab\x1b[Ac\r", 0, {'a', 'b', kKeyUp, 'c', kKeyEnter}},
  };
  cases.insert(cases.end(), special.begin(), special.end());
  Check(cases);
}

// For é, c3 leaves 3 and a9 leaves 0x29, so (3 << 6) | 0x29 = 233, which code page 437 has at 130.
// A broken character loses only the bytes before the break: after c3 the 'a' is scanned again as a
// key. Literals are split before a letter like 'a' because a hex escape would otherwise take it in
// as another digit.
TEST(KeyDecoder, Utf8Text) {
  Check({
      {"e acute", "\xc3\xa9", 0, {130}},
      {"xterm 8-bit Alt-a", "\xc3\xa1", 0, {160}},
      {"xterm 8-bit Alt-0", "\xc2\xb0", 0, {248}},
      {"y diaeresis", "\xc3\xbf", 0, {152}},
      {"one half, block", "\xc2\xbd\xe2\x96\x88", 0, {171, 219}},
      {"beta typed for sharp s", "\xce\xb2", 0, {225}},
      {"no-break space is not a key", "\xc2\xa0", 0, {}},
      {"euro: not in the code page", "\xe2\x82\xac" "x", 0, {'x'}},
      {"xterm 8-bit Alt-Esc", "\xc2\x9b", 0, {}},
      {"stray continuation byte", "\xa9" "a", 0, {'a'}},
      {"broken sequence", "\xc3" "a", 0, {'a'}},
      {"invalid byte", "\xff" "b", 0, {'b'}},
      {"cut short, waiting", "\xc3", 0, {}},
      {"cut short, settled", "\xc3", kQuiet, {}},
  });
}

// The modifier parameter is 1 plus a bit sum: Shift 1, Alt 2, Ctrl 4. So 15;2, 15;3 and 15;5 are
// F5 with each of them, and 15;6 is Ctrl with Shift, where Ctrl wins. Alt with a letter ignores
// case: 'a' and 'A' both give 1024 + 'A' = 1089. Two ESC bytes alone need the quiet time, because
// a '[' or 'O' could still make them Alt plus a sequence.
TEST(KeyDecoder, XtermAndVte) {
  Check({
      {"Shift-Tab", "\x1b[Z", 0, {kKeyShiftTab}},
      {"Home", "\x1b[H", 0, {kKeyHome}},
      {"End", "\x1b[F", 0, {kKeyEnd}},
      {"DECCKM Home", "\x1bOH", 0, {kKeyHome}},
      {"DECCKM End", "\x1bOF", 0, {kKeyEnd}},
      {"PgUp PgDn Ins Del", "\x1b[5~\x1b[6~\x1b[2~\x1b[3~", 0,
       {kKeyPgUp, kKeyPgDn, kKeyIns, kKeyDel}},
      {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", 0,
       {kKeyUp, kKeyDown, kKeyRight, kKeyLeft}},
      {"DECCKM arrows", "\x1bOA\x1bOB\x1bOC\x1bOD", 0,
       {kKeyUp, kKeyDown, kKeyRight, kKeyLeft}},
      {"Ctrl-Home Ctrl-End", "\x1b[1;5H\x1b[1;5F", 0, {kKeyCtrlHome, kKeyCtrlEnd}},
      {"Ctrl-PgUp Ctrl-PgDn", "\x1b[5;5~\x1b[6;5~", 0, {kKeyCtrlPgUp, kKeyCtrlPgDn}},
      {"Ctrl-Left Ctrl-Right", "\x1b[1;5D\x1b[1;5C", 0, {kKeyCtrlLeft, kKeyCtrlRight}},
      {"F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", 0,
       {kKeyF1, kKeyF1 + 1, kKeyF1 + 2, kKeyF1 + 3}},
      {"F5-F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~", 0,
       {2053, 2054, 2055, 2056, 2057, 2058, 2059, 2060}},
      {"Shift-F1", "\x1b[1;2P", 0, {kKeyShiftF1}},
      {"Shift/Alt/Ctrl-F4", "\x1b[1;2S\x1b[1;3S\x1b[1;5S", 0, {3588, 3076, 2564}},
      {"Shift/Alt/Ctrl-F5", "\x1b[15;2~\x1b[15;3~\x1b[15;5~", 0, {3589, 3077, 2565}},
      {"Ctrl-Shift-F5 is Ctrl-F5", "\x1b[15;6~", 0, {2565}},
      {"Shift/Ctrl-F12", "\x1b[24;2~\x1b[24;5~", 0, {3596, 2572}},
      {"Alt-a", "\x1b" "a", 0, {1089}},
      {"Alt-A", "\x1b" "A", 0, {1089}},
      {"Alt-0", "\x1b" "0", 0, {1072}},
      {"Alt--", "\x1b-", 0, {1069}},
      {"Alt-=", "\x1b=", 0, {1085}},
      {"Alt-punctuation", "\x1b,", 0, {}},
      {"keypad * - + plain", "*-+", 0, {'*', '-', '+'}},
      {"keypad * - + DECKPAM", "\x1bOj\x1bOm\x1bOk", 0,
       {kKeyPadStar, kKeyPadMinus, kKeyPadPlus}},
      {"keypad Enter DECKPAM", "\x1bOM", 0, {kKeyEnter}},
      {"Ctrl-keypad Enter DECKPAM", "\x1bO5M", 0, {kKeyCtrlEnter}},
      {"keypad digits and . DECKPAM", "\x1bOp\x1bOy\x1bOn", 0, {'0', '9', '.'}},
      {"Shift-Up is Up", "\x1b[1;2A", 0, {kKeyUp}},
      {"Ctrl-Up has no code", "\x1b[1;5A", 0, {}},
      {"Alt-Home has no code", "\x1b[1;3H", 0, {}},
      {"keypad 5", "\x1b[E", 0, {}},
      {"mOK Ctrl-Enter", "\x1b[27;5;13~", 0, {kKeyCtrlEnter}},
      {"mOK Shift-Enter", "\x1b[27;2;13~", 0, {kKeyShiftEnter}},
      {"mOK Ctrl-Esc", "\x1b[27;5;27~", 0, {kKeyCtrlEsc}},
      {"mOK Shift-Esc", "\x1b[27;2;27~", 0, {kKeyShiftEsc}},
      {"mOK Shift-Backspace", "\x1b[27;2;127~", 0, {kKeyShiftBackspace}},
      {"mOK Ctrl-Tab", "\x1b[27;5;9~", 0, {}},
      {"mOK Alt-a", "\x1b[27;3;97~", 0, {1089}},
      {"mOK Ctrl-a", "\x1b[27;5;97~", 0, {577}},
      {"mOK Ctrl-\\", "\x1b[27;5;92~", 0, {kKeyCtrlBackslash}},
      {"mOK Shift-Space", "\x1b[27;2;32~", 0, {kKeyShiftSpace}},
      {"mOK Ctrl-Space", "\x1b[27;5;32~", 0, {kKeyCtrlSpace}},
      {"mOK Alt-Esc", "\x1b[27;3;27~", 0, {}},
      {"mOK Alt-Backspace", "\x1b[27;3;127~", 0, {}},
      {"mOK Ctrl-J chord", "\x1b[27;5;106~", 0, {kKeyCtrlEnter}},
      {"mOK Ctrl-] chord", "\x1b[27;5;93~", 0, {kKeyCtrlEsc}},
      {"mOK Ctrl-c", "\x1b[27;5;99~", 0, {kKeyCtrlBreak}},
      {"VTE Alt-Enter", "\x1b\r", 0, {}},
      {"VTE Alt-Esc", "\x1b\x1b", kQuiet, {}},
      {"VTE Alt-Backspace", "\x1b\x7f", 0, {}},
      {"Alt-Ctrl-a", "\x1b\x01", 0, {}},
      {"Alt-e acute", "\x1b\xc3\xa9", 0, {}},
      {"ESC ESC sequence: Alt-F5", "\x1b\x1b[15~", 0, {3077}},
      {"ESC ESC sequence: Alt-Up", "\x1b\x1b[A" "x", 0, {'x'}},
  });
}

// Lock keys add to the modifier sum and must be ignored: 69 is 1 + 4 + 64 (Caps Lock) and 133 is 1
// + 4 + 128 (Num Lock), both still Ctrl. Super, 1 + 8, gives no key. After a colon, event 2 is a
// repeat and counts as a key press, while event 3 is a release and gives nothing; in 97:65 only
// the first number names the key.
TEST(KeyDecoder, KittyFlagsOne) {
  Check({
      {"Esc", "\x1b[27u", 0, {kKeyEsc}},
      {"Ctrl-Enter", "\x1b[13;5u", 0, {kKeyCtrlEnter}},
      {"Ctrl-Esc", "\x1b[27;5u", 0, {kKeyCtrlEsc}},
      {"Shift-Enter", "\x1b[13;2u", 0, {kKeyShiftEnter}},
      {"Shift-Esc", "\x1b[27;2u", 0, {kKeyShiftEsc}},
      {"Ctrl-Backspace", "\x1b[127;5u", 0, {kKeyCtrlBackspace}},
      {"Shift-Backspace", "\x1b[127;2u", 0, {kKeyShiftBackspace}},
      {"Shift-Tab", "\x1b[9;2u", 0, {kKeyShiftTab}},
      {"F1 F2", "\x1b[P\x1b[Q", 0, {kKeyF1, kKeyF1 + 1}},
      {"F3", "\x1b[13~", 0, {kKeyF1 + 2}},
      {"Alt-a", "\x1b[97;3u", 0, {1089}},
      {"Ctrl-a", "\x1b[97;5u", 0, {577}},
      {"Ctrl-a with Caps Lock", "\x1b[97;69u", 0, {577}},
      {"Ctrl-a with Num Lock", "\x1b[97;133u", 0, {577}},
      {"Ctrl-\\", "\x1b[92;5u", 0, {kKeyCtrlBackslash}},
      {"keypad Enter", "\x1b[57414u", 0, {kKeyEnter}},
      {"Ctrl-keypad Enter", "\x1b[57414;5u", 0, {kKeyCtrlEnter}},
      {"keypad * - +", "\x1b[57411u\x1b[57412u\x1b[57413u", 0,
       {kKeyPadStar, kKeyPadMinus, kKeyPadPlus}},
      {"Shift-keypad - +", "\x1b[57412;2u\x1b[57413;2u", 0,
       {kKeyShiftPadMinus, kKeyShiftPadPlus}},
      {"keypad 7 and .", "\x1b[57406u\x1b[57409u", 0, {'7', '.'}},
      {"Ctrl-Space", "\x1b[32;5u", 0, {kKeyCtrlSpace}},
      {"Ctrl-PrtSc", "\x1b[57361;5u", 0, {kKeyCtrlPrtSc}},
      {"Ctrl-Break", "\x1b[57362;5u", 0, {kKeyCtrlBreak}},
      {"Alt-Enter Alt-Esc Alt-BS", "\x1b[13;3u\x1b[27;3u\x1b[127;3u", 0, {}},
      {"Ctrl-J chord", "\x1b[106;5u", 0, {kKeyCtrlEnter}},
      {"Ctrl-] chord", "\x1b[93;5u", 0, {kKeyCtrlEsc}},
      {"Ctrl-m is Ctrl-M", "\x1b[109;5u", 0, {512 + 'M'}},
      {"modifier keys alone", "\x1b[57441u\x1b[57452;2u", 0, {}},
      {"other private use", "\x1b[57376u", 0, {}},
      {"Super-a", "\x1b[97;9u", 0, {}},
      {"key release", "\x1b[97;5:3u", 0, {}},
      {"key repeat", "\x1b[97;5:2u", 0, {577}},
      {"alternate key numbers", "\x1b[97:65;5u", 0, {577}},
      {"query reply, then DA1", "\x1b[?0u\x1b[?62;c", 0, {}},
      {"e acute by number", "\x1b[233u", 0, {130}},
      {"Alt-e acute by number", "\x1b[233;3u", 0, {}},
  });
}

// F1 to F5 have a second '[', which by itself would pass as the final byte of a CSI sequence and
// leave the letter behind as typed text. The Shift-F numbers skip 27 and 30, so the key does not
// follow from the number by a fixed offset.
TEST(KeyDecoder, LinuxConsole) {
  Check({
      {"Home End", "\x1b[1~\x1b[4~", 0, {kKeyHome, kKeyEnd}},
      {"Home End (7, 8)", "\x1b[7~\x1b[8~", 0, {kKeyHome, kKeyEnd}},
      {"F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", 0,
       {2049, 2050, 2051, 2052, 2053}},
      {"Shift-F1..F8",
       "\x1b[25~\x1b[26~\x1b[28~\x1b[29~\x1b[31~\x1b[32~\x1b[33~\x1b[34~", 0,
       {3585, 3586, 3587, 3588, 3589, 3590, 3591, 3592}},
      {"Shift-Tab", "\x1b\t", 0, {kKeyShiftTab}},
      {"DECKPAM +", "\x1bOl", 0, {kKeyPadPlus}},
  });
}

// Plain input cannot tell Ctrl-2 from Ctrl-Space, as both arrive as a zero byte; only the extended
// form gives 562. ESC and 'a' in one read are Alt-a even after the quiet time, because that pair
// is complete and the delay applies to unfinished input only.
TEST(KeyDecoder, Tmux) {
  Check({
      {"C-Enter", "\x1b[13;5u", 0, {kKeyCtrlEnter}},
      {"S-Space", "\x1b[32;2u", 0, {kKeyShiftSpace}},
      {"C-2 C-6 C-- extended", "\x1b[50;5u\x1b[54;5u\x1b[45;5u", 0, {562, 566, 557}},
      {"C-2 C-6 C-- plain", std::string("\0\x1e\x1f", 3), 0,
       {kKeyCtrlSpace, 566, 557}},
      {"S-KP- (internal number)", "\x1b[1106350;2u", 0, {kKeyShiftPadMinus}},
      {"S-KP+ (internal number)", "\x1b[1106354;2u", 0, {kKeyShiftPadPlus}},
      {"C-KPEnter (internal number)", "\x1b[1106361;5u", 0, {kKeyCtrlEnter}},
      {"KPEnter without DECKPAM", "\n", 0, {kKeyCtrlEnter}},
      {"M-a", "\x1b" "a", 0, {1089}},
      {"Escape then a in one read", "\x1b" "a", kQuiet, {1089}},
      {"Home End", "\x1b[1~\x1b[4~", 0, {kKeyHome, kKeyEnd}},
  });
}

// A byte that cannot belong to a CSI sequence ends it without being consumed, so the \r after "1;"
// still gives Enter and an ESC there starts a new sequence. A space is an intermediate byte and
// does not end it: "1 q" goes as one piece and only 'y' remains. ESC O falls back to Alt-O when
// nothing usable follows, but not once digits have come after the O.
TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
  Check({
      {"bracketed paste marks", "\x1b[200~x\x1b[201~", 0, {'x'}},
      {"focus in, focus out", "\x1b[I\x1b[O", 0, {}},
      {"device attributes", "\x1b[?1;2c", 0, {}},
      {"secondary attributes", "\x1b[>41;379;0c", 0, {}},
      {"unknown SS3", "\x1bOz", 0, {}},
      {"intermediate byte", "\x1b[1 q" "y", 0, {'y'}},
      {"number too long", "\x1b[99999999999999~" "z", 0, {'z'}},
      {"CSI cut by a control byte", "\x1b[1;\r", 0, {kKeyEnter}},
      {"CSI cut by ESC", "\x1b[1;\x1b[B", 0, {kKeyDown}},
      {"endless CSI", "\x1b[" + std::string(40, '1') + "~q", 0, {'q'}},
      {"unfinished CSI, settled", "\x1b[1;5", kQuiet, {}},
      {"unfinished CSI, waiting", "\x1b[1;5", 0, {}},
      {"ESC [ settled", "\x1b[", kQuiet, {}},
      {"ESC O settled is Alt-O", "\x1bO", kQuiet, {1024 + 'O'}},
      {"ESC O then a control byte", "\x1bO\r", 0, {1024 + 'O', kKeyEnter}},
      {"unfinished SS3, settled", "\x1bO5", kQuiet, {}},
      {"console sequence junk", "\x1b[[Z" "k", 0, {'k'}},
  });
}

TEST(KeyDecoder, KeepsAnUnfinishedSequenceAcrossReads) {
  // One round of the reader: the bytes fed, then the quiet time given to Decode. Empty bytes stand
  // for a round in which only time passed.
  struct Read {
    std::string bytes;
    int quiet_ms;
  };
  struct Story {
    const char* what;
    std::vector<Read> reads;
    std::vector<int> expected;
  };
  // The delay is reached at exactly 25 ms, so ESC followed by silence becomes Esc in the third
  // round, not at 10 ms. It also separates Esc and then 'a' from Alt-a, which differ only in the
  // pause between the two bytes. A CSI cut off by silence is dropped, and the later 'x' is an
  // ordinary key.
  const std::vector<Story> stories = {
      {"ESC, then the rest of Up", {{"\x1b", 0}, {"[A", 0}}, {kKeyUp}},
      {"ESC, then silence", {{"\x1b", 0}, {"", 10}, {"", 25}}, {kKeyEsc}},
      {"ESC, silence, then a", {{"\x1b", 0}, {"", 25}, {"a", 0}},
       {kKeyEsc, 'a'}},
      {"ESC, then a within the delay", {{"\x1b", 0}, {"a", 0}}, {1089}},
      {"CSI cut in two", {{"\x1b[5", 0}, {";5~", 0}}, {kKeyCtrlPgUp}},
      {"CSI cut in three", {{"\x1b[", 0}, {"13;", 0}, {"5u", 0}}, {kKeyCtrlEnter}},
      {"UTF-8 cut in two", {{"\xc3", 0}, {"\xa9", 0}}, {130}},
      {"CSI cut, then silence", {{"\x1b[15", 0}, {"", 40}, {"x", 0}}, {'x'}},
  };
  for (const Story& story : stories) {
    // Created once per story, outside the loop over reads, so the buffer carries over; Decode
    // appends, so keys collects the result of every round.
    KeyDecoder decoder(kDefaultEscDelayMs);
    std::vector<int> keys;
    for (const Read& read : story.reads) {
      decoder.Feed(read.bytes);
      decoder.Decode(read.quiet_ms, &keys);
    }
    EXPECT_EQ(KeyNames(keys), KeyNames(story.expected)) << story.what;
    // Each story ends with its input fully decided, so nothing may be left in the buffer.
    EXPECT_FALSE(decoder.waiting()) << story.what;
  }
}

// A delay of 0 is valid and settles a lone ESC at the first Decode, as a quiet time of 0 already
// reaches it. Values outside 0..10000 give the default and are not clamped to the nearest limit.
TEST(KeyDecoder, EscDelayFromEnvironment) {
  EXPECT_EQ(EscDelayFromEnv(nullptr), kDefaultEscDelayMs);
  EXPECT_EQ(EscDelayFromEnv(""), kDefaultEscDelayMs);
  EXPECT_EQ(EscDelayFromEnv("100"), 100);
  EXPECT_EQ(EscDelayFromEnv("0"), 0);
  EXPECT_EQ(EscDelayFromEnv("25ms"), kDefaultEscDelayMs);
  EXPECT_EQ(EscDelayFromEnv("-5"), kDefaultEscDelayMs);
  EXPECT_EQ(EscDelayFromEnv("99999"), kDefaultEscDelayMs);
}

}  // namespace
}  // namespace tolva
