// Entry fields: the editing keys, insert and overwrite, numbers and their
// sign keys, dates refused or kept, conversion on completion.
#include <vector>

#include "screen/screen_fixture.h"

namespace tolva {
namespace {

// Unlike the window's 0x17, so a test can tell a field being edited from one at rest.
constexpr int kSel = 0x70;

// The tests name fields by their place in this table, counted from 1. Fields 1 and 8 have neither
// picture nor variable; field 1 is where input lands when field 2 is left backwards.
inline constexpr Elem kFormElems[] = {
    {.kind = Kind::kEntry, .row = 1, .col = 1},
    {.kind = Kind::kEntry, .row = 2, .col = 5, .sel = kSel, .pic = Picture::String(20),
     .var = [](Context& c) { return Var(Vars(c).line); }},
    {.kind = Kind::kEntry, .row = 3, .col = 5, .sel = kSel, .pic = kPicDate,
     .var = [](Context& c) { return Var(Vars(c).date); }},
    {.kind = Kind::kEntry, .row = 4, .col = 5, .sel = kSel, .pic = kPicAmount,
     .var = [](Context& c) { return Var(Vars(c).amount); }, .flags = kInsert},
    {.kind = Kind::kEntry, .row = 5, .col = 5, .sel = kSel, .pic = Picture::String(8),
     .var = [](Context& c) { return Var(Vars(c).text2); }, .flags = kUpper | kLeft},
    {.kind = Kind::kEntry, .row = 6, .col = 5, .sel = kSel, .pic = kPicPhone,
     .var = [](Context& c) { return Var(Vars(c).phone); }},
    {.kind = Kind::kEntry, .row = 7, .col = 5, .sel = kSel, .pic = Picture::String(8),
     .var = [](Context& c) { return Var(Vars(c).text3); }, .flags = kInsert},
    {.kind = Kind::kEntry, .row = 8, .col = 1},
};
// At screen row 2, column 2: field n sits on screen row n + 1, column 6.
inline constexpr ScreenDef kForm{.rows = 10, .cols = 40, .attr = 0x17, .at_row = 2,
                                 .at_col = 2, .elems = kFormElems};

// Every test starts with kForm open and fills its variables afterwards, so what a field shows has
// to be taken from its variable later than the opening.
class EntryTest : public ScreenTest {
 protected:
  EntryTest() { s().OpenWindow(kForm); }
  // The field's text on the screen as the operator sees it at the key
  // pressed after `keys_before` keys.
  std::vector<std::string> seen_;
  // The handler runs as a key is read and before it takes effect: seen_[0] is the text before any
  // key, seen_[n] the text after n keys. For field 2 the row is 3.
  void Watch(int row, int width) {
    fake_.keyboard.on_key = [this, row, width](int) { seen_.push_back(Text(row, 6, width)); };
  }
};

// All cases share one window, so each sets the variable and selects the field again. The
// comparison is trimmed, since the 20-character field pads its value with blanks.
TEST_F(EntryTest, EditingKeys) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    const char* want;
    int beeps;
  };
  const Case cases[] = {
      {"overwrite at the start", {'X', 'Y'}, "XYcdef", 0},
      {"Right, Left", {kKeyRight, kKeyRight, kKeyLeft, 'X'}, "aXcdef", 0},
      {"Left at the start beeps", {kKeyLeft, 'X'}, "Xbcdef", 1},
      {"Home", {kKeyRight, kKeyRight, kKeyHome, 'Z'}, "Zbcdef", 0},
      {"End after the last non-blank", {kKeyEnd, 'g'}, "abcdefg", 0},
      {"Tab to the next 8-column stop", {kKeyTab, 'Z'}, "abcdef  Z", 0},
      {"Tab past the last stop beeps", {kKeyTab, kKeyTab, kKeyTab, 'Z'}, "abcdef          Z", 1},
      {"Shift-Tab back to a stop", {kKeyTab, kKeyRight, kKeyShiftTab, 'Z'}, "abcdef  Z", 0},
      {"Shift-Tab at the start beeps", {kKeyShiftTab}, "abcdef", 1},
      {"Backspace", {kKeyRight, kKeyRight, kKeyBackspace}, "acdef", 0},
      {"Backspace at the start beeps", {kKeyBackspace}, "abcdef", 1},
      {"Del", {kKeyDel, kKeyDel}, "cdef", 0},
      {"Ctrl-Home blanks the field", {kKeyRight, kKeyCtrlHome, 'q'}, "q", 0},
      {"Ctrl-End blanks to the end", {kKeyRight, kKeyRight, kKeyCtrlEnd}, "ab", 0},
      {"Ctrl-\\ switches case", {kKeyCtrlBackslash, kKeyRight, kKeyCtrlBackslash}, "ABcdef", 0},
      {"Ins switches to insert and back", {kKeyIns, 'Z', kKeyIns, 'Y'}, "ZYbcdef", 0},
      {"other keys beep", {kKeyF1, kKeyAltBase + 'X', kKeyPgDn}, "abcdef", 3},
  };
  for (const Case& c : cases) {
    vars().line = "abcdef";
    // The count runs on over all cases, so each case is judged by the difference.
    const int beeps_before = beeps();
    s().SelectField(2);
    for (int k : c.keys) fake_.keyboard.Push(k);
    fake_.keyboard.Push(kKeyEnter);
    Accept();
    EXPECT_EQ(s().LastKey(), kKeyEnter) << c.what;
    EXPECT_EQ(vars().line.trimmed(), c.want) << c.what;
    EXPECT_EQ(beeps() - beeps_before, c.beeps) << c.what;
  }
  EXPECT_EQ(fake_.speaker.beeps.front(), std::make_pair(150, 16));
}

TEST_F(EntryTest, EscRestoresThenLeavesBackwards) {
  vars().line = "abc";
  Watch(3, 5);
  Edit(2, {'X', kKeyEsc, kKeyEsc});
  // The second Esc found the field restored, and left it towards field 1.
  ASSERT_EQ(seen_.size(), 3u);
  // Read as the first Esc arrives, with X still in place; the next entry is read as the second Esc
  // arrives.
  EXPECT_EQ(seen_[1], "Xbc  ");
  EXPECT_EQ(seen_[2], "abc  ");
  EXPECT_EQ(s().CurrentField(), 1);
  EXPECT_EQ(s().LastKey(), kKeyEsc);
  EXPECT_EQ(vars().line.trimmed(), "abc");
}

// A single Up does what takes Esc two presses: it drops the typed text and leaves towards field 1.
// Both the variable and the screen must be back at the old value.
TEST_F(EntryTest, UpDiscardsWhatWasTyped) {
  vars().line = "abc";
  Edit(2, {'X', 'Y', kKeyUp});
  EXPECT_EQ(vars().line.trimmed(), "abc");
  EXPECT_EQ(Text(3, 6, 5), "abc  ");
  EXPECT_EQ(s().CurrentField(), 1);
  EXPECT_EQ(s().LastKey(), kKeyUp);
}

// Seven characters in a field of eight leave room for one more. The value is compared untrimmed to
// show that 'a' filled the field and no digit was pushed out.
TEST_F(EntryTest, InsertModeRefusesAFullField) {
  vars().text3 = "1234567";
  Edit(7, {'a', 'b', kKeyIns, kKeyEnter});
  EXPECT_EQ(vars().text3.view(), "a1234567");  // the second character did not fit
  EXPECT_EQ(beeps(), 2);                       // 'b', and Ins in a forced field
}

// A sign key sets the sign and also completes the field, so those cases need no Enter and the sign
// is the last key.
TEST_F(EntryTest, NumbersTakeTheirSignAndComplete) {
  struct Case {
    double before;
    std::vector<int> keys;
    double want;
    int last_key;
  };
  // A digit as the first key replaces the shown number: 3 over 7.25 gives 3. A moving key first
  // keeps it for editing: End and Backspace leave 7.2, and the 6 makes 7.26.
  const Case cases[] = {
      {0, {'1', '2', '.', '5', kKeyEnter}, 12.5, kKeyEnter},
      {0, {'1', '2', '.', '5', '-'}, -12.5, '-'},
      {0, {'7', kKeyPadMinus}, -7, kKeyPadMinus},
      {-3, {'+'}, 3, '+'},
      {4.25, {kKeyPadMinus}, -4.25, kKeyPadMinus},
      {7.25, {'3', kKeyEnter}, 3, kKeyEnter},  // typed afresh over the shown value
      {7.25, {kKeyEnd, kKeyBackspace, '6', kKeyEnter}, 7.26, kKeyEnter},
  };
  for (const Case& c : cases) {
    vars().amount = c.before;
    s().SelectField(4);
    for (int k : c.keys) fake_.keyboard.Push(k);
    Accept();
    EXPECT_DOUBLE_EQ(vars().amount, c.want) << c.before;
    EXPECT_EQ(s().LastKey(), c.last_key) << c.before;
    EXPECT_EQ(s().CurrentField(), 4);
  }
  // What stands on the screen here comes from the last case, 7.26.
  EXPECT_EQ(Text(5, 6, 11), "      7.26 ");
  EXPECT_EQ(s().At(5, 6).attr, 0x17);  // shown in its own colour again
}

// The 'x' is taken without a beep and only Enter finds "1x" unreadable. Had 'x' been turned away
// when typed, the first Enter would have stored 1 and ended input. After the refusal the field
// stays open, so Ctrl-Home and 2 still reach it.
TEST_F(EntryTest, AnUnreadableNumberIsRefused) {
  vars().amount = 5;
  Edit(4, {'1', 'x', kKeyEnter, kKeyCtrlHome, '2', kKeyEnter});
  EXPECT_DOUBLE_EQ(vars().amount, 2);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(EntryTest, AnInvalidDateIsRefusedAndTheCursorStays) {
  vars().date = DayNumber(2026, 12, 22);
  std::vector<CursorState> cursors;
  // Records the cursor before each key takes effect. Keys 0 to 7 are the date and key 8 is the
  // refused Enter, so entry 9 is the first one after the refusal.
  fake_.keyboard.on_key = [&](int) { cursors.push_back(fake_.console.cursor()); };
  Edit(3, {'1', '3', '/', '4', '5', '/', '2', '6', kKeyEnter, kKeyCtrlHome, '1', '/', '5', '/',
           '0', '5', kKeyEnter});
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(vars().date, DayNumber(2005, 1, 5));  // a two-digit year near today
  ASSERT_GE(cursors.size(), 10u);
  // The date fills columns 6 to 13, and the cursor stays on the last of them instead of moving
  // past it.
  EXPECT_EQ(cursors[9], (CursorState{true, 4, 13}));  // after the refusal
  EXPECT_EQ(Text(4, 6, 8), " 1/05/05");
  EXPECT_FALSE(s().cursor().visible);  // as the procedure had it
}

// The field shows two digits of the year, so 1926 and 2026 both read 12/22/26. Converting that
// text again would pick the century from the clock and could move the date by a hundred years;
// text equal to what was shown must therefore not be converted.
TEST_F(EntryTest, AnUnchangedDateKeepsItsDayNumber) {
  struct Case {
    int32_t clock;
    int32_t date;
  };
  const Case cases[] = {
      {DayNumber(2026, 12, 22), DayNumber(1926, 12, 22)},
      {DayNumber(1950, 6, 1), DayNumber(2026, 12, 22)},
      {DayNumber(2026, 12, 22), 0},
  };
  for (const Case& c : cases) {
    // The clock supplies the year that two-digit years are read against, so it is set before the
    // field is used.
    fake_.clock.Set(c.clock);
    vars().date = c.date;
    s().DisplayFields(3);
    Edit(3, {kKeyEnter});
    EXPECT_EQ(vars().date, c.date);
    // Takes the other way into the variable: the text is read back from the screen, not from an
    // edit.
    s().UpdateVariables(3);
    EXPECT_EQ(vars().date, c.date);
    // Typing the same text is no change either.
    Edit(3, {'1', '2', '/', '2', '2', '/', '2', '6', kKeyEnter});
    // With date 0 the typed text is a new date, so there is no old value to keep.
    if (c.date) {
      EXPECT_EQ(vars().date, c.date);
    }
  }
}

TEST_F(EntryTest, UpperCaseLeftJustifiedAndPatternFields) {
  // The leading blank is dropped and the letters raised, both in the variable and on the screen;
  // the variable is padded to its eight characters.
  Edit(5, {' ', 'a', 'b', kKeyEnter});
  EXPECT_EQ(vars().text2.view(), "AB      ");
  EXPECT_EQ(Text(6, 6, 8), "AB      ");
  // Only the ten digits are typed; the brackets and the dash come from the picture. The value does
  // not fit in 32 bits.
  Edit(6, {'5', '5', '5', '1', '2', '3', '4', '5', '6', '7', kKeyEnter});
  EXPECT_EQ(vars().phone, 5551234567);
  EXPECT_EQ(Text(7, 6, 13), "(555)123-4567");
}

// An alerted key ends input from inside a field and stores the text as a completion would, but
// input stays on field 2. The alerted range runs from F1 to F12, and kKeyF1 + 4 is F5.
TEST_F(EntryTest, AlertedKeysEndInputStoringWhatWasTyped) {
  vars().line = "old";
  s().ClearAlerts();
  s().AlertKey(kKeyCtrlEsc);
  s().AlertKeys(kKeyF1, kKeyF1 + 11);
  s().SelectField(2);
  fake_.keyboard.Push({'n', 'e', 'w', kKeyF1 + 4});
  s().AcceptInput();
  EXPECT_EQ(s().LastKey(), kKeyF1 + 4);
  EXPECT_EQ(s().CurrentField(), 2);
  EXPECT_EQ(vars().line.trimmed(), "new");
  // Cleared alerts no longer end input: F5 beeps in the field.
  s().ClearAlerts();
  s().AlertKey(kKeyCtrlEsc);
  s().SelectField(2);
  fake_.keyboard.Push({kKeyF1 + 4, kKeyEnter});
  s().AcceptInput();
  EXPECT_EQ(s().LastKey(), kKeyEnter);
  EXPECT_EQ(beeps(), 1);
}

// Storing on an alerted key goes through the same conversion as Enter, so "99" is refused with a
// beep and the field stays open. The single beep shows that Ctrl-Esc is not held up by the bad
// text.
TEST_F(EntryTest, AnAlertedKeyCannotStoreAnInvalidDate) {
  vars().date = DayNumber(2026, 12, 22);
  s().ClearAlerts();
  s().AlertKey(kKeyCtrlEsc);
  s().AlertKey(kKeyCtrlEnter);
  s().SelectField(3);
  // Ctrl-Enter is refused like Enter; Ctrl-Esc leaves, dropping the text.
  fake_.keyboard.Push({'9', '9', kKeyCtrlEnter, kKeyCtrlEsc});
  s().AcceptInput();
  EXPECT_EQ(beeps(), 1);
  EXPECT_EQ(s().LastKey(), kKeyCtrlEsc);
  EXPECT_EQ(vars().date, DayNumber(2026, 12, 22));
  EXPECT_EQ(Text(4, 6, 8), "12/22/26");
}

TEST_F(EntryTest, TheFieldBeingEditedShowsSelectedWithTheCursor) {
  vars().line = "abc";
  std::vector<Cell> cells;
  std::vector<CursorState> cursors;
  fake_.keyboard.on_key = [&](int) {
    // The console grid counts from 0 and At() from 1: grid()[2][5] is the cell At(3, 6), the first
    // character of field 2.
    cells.push_back(fake_.console.grid()[2][5]);
    cursors.push_back(fake_.console.cursor());
  };
  Edit(2, {kKeyRight, kKeyEnter});
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0], (Cell{'a', kSel}));
  EXPECT_EQ(cursors[0], (CursorState{true, 3, 6}));
  EXPECT_EQ(cursors[1], (CursorState{true, 3, 7}));
  EXPECT_EQ(s().At(3, 6), (Cell{'a', 0x17}));
}

}  // namespace
}  // namespace tolva
