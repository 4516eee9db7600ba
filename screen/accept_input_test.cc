// Accept input across fields: placeholders, the backwards rules, select
// field, the state each window keeps, the key wait and Ctrl-Break.
#include <vector>

#include "screen/screen_fixture.h"

namespace tolva {
namespace {

Var Text(Context& c) { return Var(Vars(c).text); }
Var Text2(Context& c) { return Var(Vars(c).text2); }
Var Text3(Context& c) { return Var(Vars(c).text3); }

// 1 placeholder; 2, 3, 4 entry fields on screen rows 2, 3, 4; 5 a
// placeholder; 6 an entry field whose backwards target is field 5.
inline constexpr Elem kFormElems[] = {
    {.kind = Kind::kEntry, .row = 1, .col = 1},
    {.kind = Kind::kEntry, .row = 2, .col = 3, .pic = Picture::String(8), .var = Text},
    {.kind = Kind::kEntry, .row = 3, .col = 3, .pic = Picture::String(8), .var = Text2},
    {.kind = Kind::kEntry, .row = 4, .col = 3, .pic = Picture::String(8), .var = Text3},
    {.kind = Kind::kEntry, .row = 5, .col = 3},
    {.kind = Kind::kEntry, .row = 6, .col = 3, .pic = Picture::String(8), .var = Text,
     .back = kPrevField},
};
inline constexpr ScreenDef kForm{.rows = 8, .cols = 20, .attr = 0x07, .at_row = 1,
                                 .at_col = 1, .elems = kFormElems};

class AcceptTest : public ScreenTest {
 protected:
  AcceptTest() {
    s().OpenWindow(kForm);
    // The screen row of the cursor at each key: the field being edited.
    fake_.keyboard.on_key = [this](int) { rows_.push_back(fake_.console.cursor().row); };
  }
  void Keys(std::initializer_list<int> keys) {
    fake_.keyboard.Push(keys);
    Accept();
  }
  std::vector<int> rows_;
};

TEST_F(AcceptTest, FieldsFollowInOrderAndPlaceholdersReturnAtOnce) {
  Keys({});  // field 1, a placeholder: back at once, no key taken
  EXPECT_EQ(s().CurrentField(), 1);
  EXPECT_EQ(s().LastKey(), 0);
  for (int field : {2, 3, 4}) {
    Keys({kKeyEnter});
    EXPECT_EQ(s().CurrentField(), field);
  }
  Keys({});
  EXPECT_EQ(s().CurrentField(), 5);
  EXPECT_EQ(s().LastKey(), kKeyEnter);  // the key that left field 4
  Keys({kKeyEnter});
  EXPECT_EQ(s().CurrentField(), 6);
  // After the last field, input starts on the last field again.
  Keys({kKeyEnter});
  EXPECT_EQ(s().CurrentField(), 6);
  EXPECT_EQ(fake_.keyboard.overrun(), 0);
}

TEST_F(AcceptTest, BackwardsGoesToTheNearestEarlierEditedField) {
  Keys({});
  Keys({kKeyEnter});  // 2
  Keys({kKeyEnter});  // 3
  rows_.clear();
  // Esc in 4 goes to 3; Up there leaves 3, which stops counting; Esc in 2
  // reaches the placeholder field 1.
  Keys({kKeyEsc, kKeyUp, kKeyEsc});
  EXPECT_EQ(rows_, (std::vector<int>{4, 3, 2}));
  EXPECT_EQ(s().CurrentField(), 1);
  EXPECT_EQ(s().LastKey(), kKeyEsc);
  // 2 is edited again; from 4 (reached by a select) Esc passes over 3.
  Keys({kKeyEnter});
  EXPECT_EQ(s().CurrentField(), 2);
  s().SelectField(4);
  rows_.clear();
  Keys({kKeyEsc, kKeyEnter});
  EXPECT_EQ(rows_, (std::vector<int>{4, 2}));
  EXPECT_EQ(s().CurrentField(), 2);
}

TEST_F(AcceptTest, FieldsSkippedByASelectDoNotCount) {
  s().SelectField(4);
  Keys({kKeyEsc});
  EXPECT_EQ(s().CurrentField(), 1);
}

TEST_F(AcceptTest, ABackwardsTargetThatIsAPlaceholderReturnsWithTheKey) {
  s().SelectField(6);
  Keys({kKeyUp});
  EXPECT_EQ(s().CurrentField(), 5);
  EXPECT_EQ(s().LastKey(), kKeyUp);
  Keys({kKeyEnter});  // the next input continues after it
  EXPECT_EQ(s().CurrentField(), 6);
}

TEST_F(AcceptTest, SelectFieldTakesRelativeReferences) {
  s().SelectField(3);
  Keys({kKeyEnter});
  ASSERT_EQ(s().CurrentField(), 3);
  struct Case {
    int ref;
    int want;
  };
  for (Case c : {Case{kRelative + 1, 4}, Case{kPrevField, 2}, Case{kRelative, 3}, Case{0, 3},
                 Case{kRelative + 9, 6}, Case{5, 5}}) {
    s().SelectField(c.ref);
    Keys({kKeyEnter});
    EXPECT_EQ(s().CurrentField(), c.want) << c.ref;
    s().SelectField(3);
    Keys({kKeyEnter});
  }
  EXPECT_EQ(s().FieldRow(kRelative + 1), 4);
  EXPECT_EQ(s().LastFieldNumber(), 6);
}

inline constexpr Elem kInnerElems[] = {
    {.kind = Kind::kEntry, .row = 1, .col = 1, .pic = Picture::String(8), .var = Text},
};
inline constexpr ScreenDef kInner{.rows = 3, .cols = 10, .elems = kInnerElems};

TEST_F(AcceptTest, EachWindowKeepsItsOwnFieldsAndKeyCodesStartAtZero) {
  s().SelectField(3);
  Keys({kKeyEnter});
  {
    WindowScope inner(s(), kInner);
    EXPECT_EQ(s().LastKey(), 0);
    EXPECT_EQ(s().CurrentField(), 0);
    EXPECT_EQ(s().WindowRow(), 4);  // below the field used last (row 3)
    Keys({kKeyEnter});
    EXPECT_EQ(s().CurrentField(), 1);
  }
  EXPECT_EQ(s().CurrentField(), 3);
  EXPECT_EQ(s().LastKey(), 0) << "the inner window's key stays with it";
  Keys({kKeyEnter});
  EXPECT_EQ(s().CurrentField(), 4);
}

TEST_F(AcceptTest, TheScreenIsPresentedBeforeEveryKeyAndPeekingTakesNothing) {
  bool same = true;
  fake_.keyboard.on_key = [&](int) {
    same = same && fake_.console.grid() == s().cells() && fake_.console.cursor() == s().cursor();
  };
  fake_.keyboard.Push({'a', 'b', kKeyEnter});
  EXPECT_EQ(s().KeyWaiting(), 'a');
  EXPECT_EQ(s().KeyWaiting(), 'a');
  s().SelectField(2);
  Accept();
  EXPECT_TRUE(same);
  EXPECT_EQ(fake_.console.presents(), 3);
  EXPECT_EQ(vars().text.trimmed(), "ab");
  EXPECT_EQ(s().KeyWaiting(), 0);
}

TEST_F(AcceptTest, CtrlBreakOpensTheStopBoxAndEnterGoesOn) {
  std::string message, title;
  fake_.keyboard.on_key = [&](int key) {
    if (key != kKeyEnter || !message.empty()) return;
    message = Text(13, 17, 48);
    title = Text(10, 16, 50);
  };
  s().SelectField(2);
  Keys({'x', kKeyCtrlBreak, kKeyEnter, 'y', kKeyEnter});
  EXPECT_EQ(message, Centre("Ctrl-Break", 48));
  EXPECT_NE(title.find(" Program Stop "), std::string::npos) << title;
  EXPECT_EQ(vars().text.trimmed(), "xy");
  EXPECT_EQ(s().Line(13), std::string(80, ' '));  // the box is gone
  EXPECT_EQ(s().LastKey(), kKeyEnter);
}

TEST_F(AcceptTest, CtrlBreakTwiceEndsTheProgram) {
  s().SelectField(2);
  fake_.keyboard.Push({kKeyCtrlBreak, kKeyCtrlBreak});
  try {
    Accept();
    FAIL() << "the program went on";
  } catch (const testing::ProgramExited& e) {
    EXPECT_EQ(e.status, 0);
  }
}

}  // namespace
}  // namespace tolva
