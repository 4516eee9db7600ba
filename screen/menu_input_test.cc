// Menu fields: letter search, the arrow keys by nearness, wrapping and
// non-wrapping ends, choosing, and a menu bound to a variable.
#include <vector>

#include "screen/screen_fixture.h"

namespace tolva {
namespace {

class MenuTest : public ScreenTest {
 protected:
  // Enters the menu (field 2) with `keys`.
  void Menu(std::initializer_list<int> keys) { Edit(2, keys); }
  void Menu(std::string_view typed, int last) {
    fake_.keyboard.Type(typed);
    Edit(2, {last});
  }
};

TEST_F(MenuTest, LetterSearchGoesRoundFromTheItemAfterTheHighlight) {
  WindowScope window(s(), kMainMenu);
  struct Case {
    const char* typed;
    int chosen;
    int beeps;
  };
  const Case cases[] = {
      {"c", 2, 0},     // " Charges by Account "
      {"cc", 8, 0},    // " Customer Listings "
      {"ccc", 10, 0},  // " Company Name "
      {"cccc", 1, 0},  // back to " Charges by Date "
      {"q", 11, 0},
      {"Q", 11, 0},  // letters without case
      {"rx", 4, 1},  // no item starts with x: a beep, the highlight stays
  };
  for (const Case& c : cases) {
    const int before = beeps();
    Menu(c.typed, kKeyEnter);
    EXPECT_EQ(s().ChosenItem(), c.chosen) << c.typed;
    EXPECT_EQ(beeps() - before, c.beeps) << c.typed;
  }
}

TEST_F(MenuTest, SearchComesRoundToTheHighlightedItemLast) {
  WindowScope window(s(), kPayments);
  Menu("a", kKeyEnter);
  EXPECT_EQ(s().ChosenItem(), 3);
  Menu("p", kKeyEnter);
  EXPECT_EQ(s().ChosenItem(), 1);
  Menu("x", kKeyEnter);
  EXPECT_EQ(s().ChosenItem(), 1);
  EXPECT_EQ(beeps(), 1);
}

TEST_F(MenuTest, TypingMovesTheHighlightWithoutChoosing) {
  WindowScope window(s(), kMainMenu);
  std::vector<uint8_t> quit_attr;
  fake_.keyboard.on_key = [&](int) { quit_attr.push_back(fake_.console.grid()[20][38].attr); };
  Menu("q", kKeyEsc);
  EXPECT_EQ(s().ChosenItem(), 0);
  EXPECT_EQ(s().CurrentField(), 1);
  ASSERT_EQ(quit_attr.size(), 2u);
  EXPECT_EQ(quit_attr[0], 0x17);  // " Quit " before the key
  EXPECT_EQ(quit_attr[1], 0x71);  // highlighted in reversed colour
  EXPECT_EQ(s().At(21, 39).attr, 0x17);  // left without choosing: unmarked
}

TEST_F(MenuTest, ArrowsGoToTheNearestItemThatWay) {
  WindowScope window(s(), kMainMenu);
  struct Case {
    std::vector<int> keys;
    int chosen;
  };
  const Case cases[] = {
      {{kKeyDown}, 2},
      {{kKeyDown, kKeyDown, kKeyDown, kKeyDown, kKeyDown}, 6},  // over the gap
      {{kKeyEnd, kKeyUp}, 10},
      {{kKeyEnd, kKeyHome}, 1},
      {{kKeyTab, kKeyTab}, 3},
      {{kKeyShiftTab}, 11},  // wrapping menus wrap on Tab and Shift-Tab
      {{kKeyEnd, kKeyTab}, 1},
      {{kKeyRight}, 1},  // alone in its row
  };
  for (const Case& c : cases) {
    s().SelectField(2);
    for (int k : c.keys) fake_.keyboard.Push(k);
    fake_.keyboard.Push(kKeyEnter);
    Accept();
    EXPECT_EQ(s().ChosenItem(), c.chosen) << c.keys.size();
  }
}

TEST_F(MenuTest, DownOnTheLastItemChoosesItInAWrappingMenu) {
  WindowScope window(s(), kMainMenu);
  Menu({kKeyEnd, kKeyDown});
  EXPECT_EQ(s().ChosenItem(), 11);
  EXPECT_EQ(s().LastKey(), kKeyDown);
  EXPECT_EQ(s().CurrentField(), 2);
  // The chosen item stays marked while its procedure runs.
  EXPECT_EQ(s().At(21, 39).attr, 0x71);
}

TEST_F(MenuTest, UpOnTheFirstItemLeavesBackwards) {
  WindowScope window(s(), kMainMenu);
  Menu({kKeyUp});
  EXPECT_EQ(s().CurrentField(), 1);
  EXPECT_EQ(s().LastKey(), kKeyUp);
  EXPECT_EQ(s().ChosenItem(), 0);
  // The next input enters the menu again on its first item.
  Menu({kKeyEnter});
  EXPECT_EQ(s().ChosenItem(), 1);
}

inline constexpr Elem kLabelsElems[] = {
    {.kind = Kind::kEntry, .row = 1, .col = 1},
    {.kind = Kind::kMenu, .row = 2, .col = 5,
     .var = [](Context& c) { return Var(Vars(c).yn); }},
    {.kind = Kind::kItem, .row = 2, .col = 5, .text = "Y"},
    {.kind = Kind::kItem, .row = 2, .col = 9, .text = "N"},
    {.kind = Kind::kEntry, .row = 3, .col = 1},
};
inline constexpr ScreenDef kLabels{.rows = 4, .cols = 20, .attr = 0x1e, .at_row = 1,
                                   .at_col = 1, .elems = kLabelsElems};

TEST_F(MenuTest, AMenuWithAVariableOpensOnItsValue) {
  vars().yn = "N";
  WindowScope window(s(), kLabels);
  EXPECT_EQ(s().At(2, 9).attr, 0x61);  // the value is shown marked
  std::vector<uint8_t> n_attr;
  fake_.keyboard.on_key = [&](int) { n_attr.push_back(fake_.console.grid()[1][8].attr); };
  Menu({kKeyRight, kKeyEnter});  // Right at the row's end goes to its other end
  EXPECT_EQ(n_attr.front(), 0x61);
  EXPECT_EQ(vars().yn.view(), "Y");
  EXPECT_EQ(s().ChosenItem(), 1);
  EXPECT_EQ(s().At(2, 5).attr, 0x61);
  EXPECT_EQ(s().At(2, 9).attr, 0x1e);
}

TEST_F(MenuTest, NonWrappingMenuEnds) {
  WindowScope window(s(), kLabels);
  struct Case {
    std::vector<int> keys;
    int field;  // where input ended
  };
  const Case cases[] = {
      {{kKeyDown}, 2},                 // completes without choosing
      {{kKeyRight, kKeyTab}, 2},       // Tab on the last item too
      {{kKeyShiftTab}, 1},             // Shift-Tab on the first leaves backwards
      {{kKeyEsc}, 1},
  };
  for (const Case& c : cases) {
    vars().yn = "Y";
    s().SelectField(2);
    for (int k : c.keys) fake_.keyboard.Push(k);
    Accept();
    EXPECT_EQ(s().CurrentField(), c.field);
    EXPECT_EQ(s().ChosenItem(), 0);
    EXPECT_EQ(vars().yn.view(), "Y");
  }
}

TEST_F(MenuTest, CopyingFieldsGivesTheMenuItsShownValueBack) {
  vars().yn = "Y";
  WindowScope window(s(), kLabels);
  vars().yn.Clear();  // as a buffer cleared behind the form's back
  s().UpdateVariables();
  EXPECT_EQ(vars().yn.view(), "Y");
}

}  // namespace
}  // namespace tolva
