// Table bars over a repeat group (never resting on a blank row, the
// short-page Down rule, the keys that complete) and pause fields.
#include <vector>

#include "screen/screen_fixture.h"

namespace tolva {
namespace {

Var Index(Context& c) { return Var(Vars(c).index); }

inline constexpr Elem kTableElems[] = {
    {.kind = Kind::kEntry, .row = 1, .col = 1},
    {.kind = Kind::kRepeat, .var = Index, .down = 5, .count = 2},
    {.kind = Kind::kBar, .row = 3, .col = 2, .rows = 1, .cols = 10, .var = Index,
     .back = kPrevField},
    {.kind = Kind::kDisplay, .row = 3, .col = 2, .pic = Picture::String(8),
     .var = [](Context& c) { return Var(Vars(c).text); }, .tag = 1},
    {.kind = Kind::kPause, .row = 9, .col = 2},
};
// At screen row 1, column 1: row r of the group is screen row r + 2.
inline constexpr ScreenDef kTable{.rows = 10, .cols = 20, .attr = 0x07, .at_row = 1,
                                  .at_col = 1, .elems = kTableElems};

class BarTest : public ScreenTest {
 protected:
  BarTest() { s().OpenWindow(kTable); }
  // Fills the rows listed with data; the others stay blank.
  void Fill(std::initializer_list<int> rows) {
    for (int r : rows) {
      vars().index = static_cast<uint8_t>(r);
      vars().text = "row" + std::to_string(r);
      s().ShowTag(1);
    }
  }
  // Enters the bar on `index` with `keys`; returns the row it ended on.
  int Bar(int index, std::initializer_list<int> keys) {
    vars().index = static_cast<uint8_t>(index);
    Edit(2, keys);
    return vars().index;
  }
};

TEST_F(BarTest, PassesOverBlankRowsAndGoesToTheLastRowOfAShortPage) {
  Fill({1, 2, 3});
  EXPECT_EQ(Bar(1, {kKeyDown, kKeyDown, kKeyEnter}), 3);
  // Down on the last data row carries the bar to the group's last row and
  // completes the field there.
  EXPECT_EQ(Bar(3, {kKeyDown}), 5);
  EXPECT_EQ(s().LastKey(), kKeyDown);
  EXPECT_EQ(s().CurrentField(), 2);
  EXPECT_EQ(s().ChosenItem(), 5);
  // Entered again on that blank row, the bar shows on the first data row.
  EXPECT_EQ(Bar(5, {kKeyEnter}), 1);
  EXPECT_EQ(Bar(3, {kKeyTab}), 5);  // Tab as Down
}

TEST_F(BarTest, MovesWithinThePage) {
  Fill({1, 3, 4});
  struct Case {
    int from;
    std::vector<int> keys;
    int want;
    int last_key;
  };
  const Case cases[] = {
      {1, {kKeyDown}, 3, kKeyEnter},  // row 2 is blank
      {3, {kKeyUp}, 1, kKeyEnter},
      {4, {kKeyShiftTab}, 3, kKeyEnter},
      {1, {kKeyRight, kKeyRight}, 4, kKeyEnter},
      {4, {kKeyLeft}, 3, kKeyEnter},
      {3, {kKeyEnd}, 4, kKeyEnter},
      {4, {kKeyHome}, 1, kKeyEnter},
      {1, {kKeyUp}, 1, kKeyUp},  // Up on row 1 completes there
      {4, {kKeyPgDn}, 4, kKeyPgDn},
      {3, {kKeyIns}, 3, kKeyIns},
      {3, {kKeyDel}, 3, kKeyDel},
      {1, {kKeyBackspace}, 1, kKeyBackspace},
      {1, {kKeyCtrlPgUp}, 1, kKeyCtrlPgUp},
      {4, {kKeyCtrlPgDn}, 4, kKeyCtrlPgDn},
      {1, {'a'}, 1, 'a'},
      {1, {255}, 1, 255},
      {1, {kKeyF1 + 1, kKeyEnter}, 1, kKeyEnter},  // beeps, stays
  };
  for (const Case& c : cases) {
    std::vector<int> keys = c.keys;
    if (c.last_key == kKeyEnter && keys.back() != kKeyEnter) keys.push_back(kKeyEnter);
    vars().index = static_cast<uint8_t>(c.from);
    s().SelectField(2);
    for (int k : keys) fake_.keyboard.Push(k);
    Accept();
    EXPECT_EQ(vars().index, c.want) << c.from << " " << c.keys.front();
    EXPECT_EQ(s().LastKey(), c.last_key) << c.from << " " << c.keys.front();
    EXPECT_EQ(s().ChosenItem(), c.want);
  }
  EXPECT_EQ(beeps(), 1);
}

TEST_F(BarTest, EscAndShiftTabOnTheFirstRowLeaveBackwards) {
  Fill({1, 2});
  Bar(2, {kKeyEsc});
  EXPECT_EQ(s().CurrentField(), 1);
  EXPECT_EQ(s().LastKey(), kKeyEsc);
  EXPECT_EQ(vars().index, 2);
  Bar(1, {kKeyShiftTab});
  EXPECT_EQ(s().CurrentField(), 1);
}

TEST_F(BarTest, TheBarShowsReversedOnlyWhileItWaits) {
  Fill({1, 2});
  std::vector<uint8_t> attrs;
  fake_.keyboard.on_key = [&](int) {
    attrs.push_back(fake_.console.grid()[3][1].attr);   // row 2
    attrs.push_back(fake_.console.grid()[3][10].attr);  // its last column
    attrs.push_back(fake_.console.grid()[3][11].attr);  // beyond the bar
  };
  Bar(1, {kKeyDown, kKeyEnter});
  ASSERT_EQ(attrs.size(), 6u);
  EXPECT_EQ(attrs[0], 0x07);
  EXPECT_EQ(attrs[3], 0x70);
  EXPECT_EQ(attrs[4], 0x70);
  EXPECT_EQ(attrs[5], 0x07);
  EXPECT_EQ(s().At(4, 2).attr, 0x07);  // gone when the field completes
  EXPECT_EQ(s().FieldRow(2), 3);
  EXPECT_EQ(s().FieldCol(2), 2);
}

TEST_F(BarTest, APauseFieldWaitsForOneKey) {
  struct Case {
    int key;
    int field;  // where input ended: the pause, or field 1 backwards
  };
  for (Case c : {Case{'x', 3}, Case{kKeyEnter, 3}, Case{kKeyF1, 3}, Case{kKeyEsc, 1},
                 Case{kKeyUp, 1}}) {
    Edit(3, {c.key});
    EXPECT_EQ(s().CurrentField(), c.field) << c.key;
    EXPECT_EQ(s().LastKey(), c.key);
  }
  EXPECT_EQ(fake_.keyboard.overrun(), 0);
}

}  // namespace
}  // namespace tolva
