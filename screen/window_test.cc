// Windows: placement, the drawing passes, exact restore, repeat groups,
// blanking and scrolling.
#include "screen/placement.h"
#include "screen/screen_fixture.h"

namespace tolva {
namespace {

// The first choice is one row below the field and just right of its last column. For "exactly
// fits", row 15 + 1 = 16 ends on row 25 and column 41 + 10 = 51 ends on column 80. The payments
// window would run from column 46 to 83, so it is centred: (80 - 38) / 2 + 1 = 22.
TEST(DefaultPlacementTest, BelowRightAboveLeftOrCentred) {
  struct Case {
    const char* what;
    int row, col, width, rows, cols;
    WindowPlace want;
  };
  const Case cases[] = {
      // The sub-menus opened from the main menu's items (main menu at 4,19).
      {"payments: centred across", 11, 36, 10, 12, 38, {12, 22}},
      {"reports: centred across", 12, 36, 9, 12, 40, {13, 21}},
      {"statements: centred across", 13, 35, 12, 11, 37, {14, 22}},
      {"customer listing: above", 17, 31, 19, 11, 24, {6, 50}},
      {"company formats: centred down", 19, 34, 14, 10, 30, {9, 48}},
      // The title over the blank screen at start-up.
      {"title from the whole screen", 1, 1, 80, 23, 78, {2, 2}},
      {"left of the field", 5, 70, 5, 5, 20, {6, 51}},
      {"exactly fits below and right", 15, 41, 10, 10, 30, {16, 51}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultPlacement(c.row, c.col, c.width, c.rows, c.cols), c.want) << c.what;
  }
}

// With no row or column given, the text lands in the window's top left corner, where the start-up
// test looks for it.
inline constexpr Elem kSubMenuElems[] = {{.kind = Kind::kText, .text = "x"}};

// Choosing an item leaves its place as the last area, and a definition without a position opens
// next to that. The expected positions are those of the same sub-menus in the placement table
// above.
TEST_F(ScreenTest, SubMenusCascadeFromTheChosenMainMenuItem) {
  struct Case {
    const char* keys;
    int rows, cols;
    int want_row, want_col;
  };
  const Case cases[] = {
      {"p", 12, 38, 12, 22}, {"r", 12, 40, 13, 21}, {"s", 11, 37, 14, 22},
      {"cc", 11, 24, 6, 50}, {"ccc", 10, 30, 9, 48},
  };
  WindowScope menu(s(), kMainMenu);
  for (const Case& c : cases) {
    // The keys are queued before Accept runs, because the scripted keyboard answers an empty queue
    // with Ctrl-Esc.
    fake_.keyboard.Type(c.keys);
    fake_.keyboard.Push(kKeyEnter);
    s().SelectField(2);
    Accept();
    ASSERT_EQ(s().LastKey(), kKeyEnter) << c.keys;
    // Declared before the window because an open window keeps a pointer to its definition.
    const ScreenDef sub{.rows = c.rows, .cols = c.cols, .elems = kSubMenuElems};
    WindowScope window(s(), sub);
    EXPECT_EQ(s().WindowRow(), c.want_row) << c.keys;
    EXPECT_EQ(s().WindowCol(), c.want_col) << c.keys;
  }
}

// Blanking the screen makes the last area start at 1,1 with width 80. Nothing fits beside that, so
// the 23 by 78 title is centred: (25 - 23) / 2 + 1 = 2 down and (80 - 78) / 2 + 1 = 2 across.
TEST_F(ScreenTest, StartUpBlankMakesTheWholeScreenTheLastArea) {
  s().SetDefaultColor(kWhite, kBlack);
  s().BlankScreen();
  s().CancelDefaultColor();
  EXPECT_EQ(s().At(25, 80), (Cell{' ', 0x07}));
  const ScreenDef title{.rows = 23, .cols = 78, .attr = 0x1e, .elems = kSubMenuElems};
  WindowScope window(s(), title);
  EXPECT_EQ(s().WindowRow(), 2);
  EXPECT_EQ(s().WindowCol(), 2);
  EXPECT_EQ(s().At(2, 2), (Cell{'x', 0x1e}));
  EXPECT_EQ(s().LastKey(), 0);
}

// The elements overlap on purpose, so that the result depends on the drawing passes. The first
// text is given its length because a plain literal would end at the NUL. The entry field names no
// colour and must take the one the area left; a divider of 0 means there is none.
inline constexpr Elem kDrawElems[] = {
    {.kind = Kind::kArea, .row = 2, .col = 2, .rows = 3, .cols = 18, .color = 0x70},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 8, .cols = 20, .color = 0x1e,
     .dividers = {5, 0}},
    {.kind = Kind::kText, .row = 2, .col = 3, .text = std::string_view("AB\0D", 4)},
    {.kind = Kind::kText, .row = 6, .col = 3, .text = "Hi"},
    {.kind = Kind::kText, .row = 7, .col = 3, .mods = kBright | kBlink, .text = "X"},
    {.kind = Kind::kEntry, .row = 3, .col = 3, .sel = 0x4f, .pic = Picture::String(8),
     .var = [](Context& c) { return Var(Vars(c).text); }},
    {.kind = Kind::kDisplay, .row = 6, .col = 8, .color = 0x1a, .pic = kPicDate,
     .var = [](Context& c) { return Var(Vars(c).date); }},
};
inline constexpr ScreenDef kDraw{.rows = 8, .cols = 20, .attr = 0x17, .at_row = 5,
                                 .at_col = 10, .elems = kDrawElems};

// Window cell 1,1 is screen cell 5,10, so element positions shift by 4 rows and 9 columns. The
// area covers screen rows 6 to 8 and columns 11 to 28, and the divider on window row 5 falls on
// screen row 9.
TEST_F(ScreenTest, DrawsAreasFramesTextsAndFieldsInOrder) {
  vars().text = "Name";
  vars().date = DayNumber(1990, 1, 5);
  WindowScope window(s(), kDraw);
  // The frame: corners, sides, the divider on window row 5.
  EXPECT_EQ(s().At(5, 10), (Cell{0xC9, 0x1e}));
  EXPECT_EQ(s().At(5, 29), (Cell{0xBB, 0x1e}));
  EXPECT_EQ(s().At(12, 10), (Cell{0xC8, 0x1e}));
  EXPECT_EQ(s().At(12, 29), (Cell{0xBC, 0x1e}));
  EXPECT_EQ(s().At(6, 10), (Cell{0xBA, 0x1e}));
  EXPECT_EQ(s().At(9, 10), (Cell{0xCC, 0x1e}));
  EXPECT_EQ(s().At(9, 20), (Cell{0xCD, 0x1e}));
  EXPECT_EQ(s().At(9, 29), (Cell{0xB9, 0x1e}));
  // The inside of the frame keeps the colour area under it.
  EXPECT_EQ(s().At(6, 11), (Cell{' ', 0x70}));
  EXPECT_EQ(s().At(8, 28), (Cell{' ', 0x70}));
  // A NUL in a text leaves its cell, colour included, as it was.
  EXPECT_EQ(s().At(6, 12), (Cell{'A', 0x70}));
  // The text starts in column 12, which puts its NUL, the third character, in column 14.
  EXPECT_EQ(s().At(6, 14), (Cell{' ', 0x70}));
  EXPECT_EQ(s().At(6, 15), (Cell{'D', 0x70}));
  // Colour of the window under a text; modifiers.
  EXPECT_EQ(s().At(10, 12), (Cell{'H', 0x17}));
  // The window's 0x17 with the bright bit 0x08 and the blink bit 0x80 gives 0x9f.
  EXPECT_EQ(s().At(11, 12), (Cell{'X', 0x9f}));
  // Fields show their variables.
  EXPECT_EQ(Text(7, 12, 8), "Name    ");
  // The area's colour, not the field's `sel` colour 0x4f.
  EXPECT_EQ(s().At(7, 12).attr, 0x70);
  EXPECT_EQ(Text(10, 17, 8), " 1/05/90");
  EXPECT_EQ(s().At(10, 17).attr, 0x1a);
}

// Whatever happens inside the window must leave no trace once it closes. The blanking and
// scrolling stay within rows 5 to 12 and columns 10 to 29, because the window saves only the cells
// it covers.
TEST_F(ScreenTest, ClosingRestoresExactlyWhatWasUnder) {
  s().SetDefaultColor(kYellow, kCyan);
  s().BlankScreen();
  s().CancelDefaultColor();
  {
    WindowScope under(s(), kMainMenu);
    // A copy, taken once the main menu is drawn, to compare the whole grid with later.
    const CellGrid before = s().cells();
    // Must come before the window opens, since opening records the cursor that closing puts back.
    s().PlaceCursor(3, 4);
    {
      WindowScope window(s(), kDraw);
      s().CursorOff();
      s().BlankArea(5, 10, 8, 20);
      s().ScrollArea(6, 11, 3, 10, 1);
      s().DisplayFields();
    }
    EXPECT_TRUE(s().cells() == before);
    EXPECT_EQ(s().cursor(), (CursorState{true, 3, 4}));
  }
  // With the main menu closed too, the blanked background shows: yellow on cyan, 0x3e.
  EXPECT_EQ(s().At(1, 1), (Cell{' ', 0x3e}));
  EXPECT_EQ(s().At(23, 62), (Cell{' ', 0x3e}));
}

// Three repetitions down, two rows apart, then a second column ten to the right. The marks
// therefore stand on rows 2, 4 and 6 in columns 1 and 11.
inline constexpr Elem kGroupElems[] = {
    {.kind = Kind::kRepeat, .var = [](Context& c) { return Var(Vars(c).index); },
     .down = 3, .across = 2, .row_step = 2, .col_step = 10, .count = 2},
    {.kind = Kind::kText, .row = 2, .col = 1, .text = ">"},
    {.kind = Kind::kDisplay, .row = 2, .col = 2, .pic = Picture::String(3),
     .var = [](Context& c) { return Var(Vars(c).text); }, .tag = 1},
};
inline constexpr ScreenDef kGroup{.rows = 10, .cols = 30, .attr = 0x07, .at_row = 1,
                                  .at_col = 1, .elems = kGroupElems};

// Index n maps to (n - 1) % 3 steps down and (n - 1) / 3 steps across: 5 gives one down and one
// across, so row 4, column 12. The indexes 0 and 7 lie outside the six repetitions and fall back
// to the first.
TEST_F(ScreenTest, RepeatGroupWritesOnTheRepetitionTheIndexNames) {
  WindowScope window(s(), kGroup);
  // Texts of the group are drawn on every repetition, down first.
  for (auto [row, col] : {std::pair{2, 1}, {4, 1}, {6, 1}, {2, 11}, {4, 11}, {6, 11}}) {
    EXPECT_EQ(s().At(row, col).ch, '>') << row << "," << col;
  }
  struct Case {
    uint8_t index;
    const char* value;
    int row, col;
  };
  const Case cases[] = {
      {0, "r0", 2, 2},  {3, "r3", 6, 2},  {4, "r4", 2, 12},
      {5, "r5", 4, 12}, {6, "r6", 6, 12}, {7, "r7", 2, 2},
  };
  for (const Case& c : cases) {
    vars().index = c.index;
    vars().text = c.value;
    s().ShowTag(1);
    // The two-character value is padded to the picture's three. The index is cast so that a
    // failure prints it as a number, not as a character.
    EXPECT_EQ(Text(c.row, c.col, 3), std::string(c.value) + " ") << int(c.index);
  }
}

// The scrolled area is rows 2 to 4, holding "aaa", a blank row and "bbb". A count of 1 moves the
// rows up and "aaa" is lost; -1 moves them down again, which brings "bbb" back to row 4 but not
// "aaa".
TEST_F(ScreenTest, ScrollMovesTheAreaAndBlanksWhatComesFree) {
  WindowScope window(s(), kGroup);
  s().SetDefaultColor(kBlack, kWhite);
  // Gives rows 1 to 4 a colour other than the window's 0x07, so that the check on freed rows can
  // tell the two apart.
  s().BlankArea(1, 1, 4, 5);
  s().CancelDefaultColor();
  vars().index = 1;
  vars().text = "aaa";
  s().ShowTag(1);  // row 2
  vars().index = 2;
  vars().text = "bbb";
  s().ShowTag(1);  // row 4
  const uint8_t before = s().At(4, 3).attr;
  s().ScrollArea(2, 2, 3, 3, 1);
  EXPECT_EQ(Text(2, 2, 3), "   ");
  EXPECT_EQ(Text(3, 2, 3), "bbb");
  EXPECT_EQ(Text(4, 2, 3), "   ");
  EXPECT_EQ(s().At(4, 3).attr, before) << "freed rows keep the colours that were there";
  s().ScrollArea(2, 2, 3, 3, -1);
  EXPECT_EQ(Text(4, 2, 3), "bbb");
  EXPECT_EQ(Text(3, 2, 3), "   ");
}

}  // namespace
}  // namespace tolva

namespace tolva {
namespace {

// Blanking without a default colour keeps each cell's colour (a table's
// unused lines stay in its list area's colour); with one, it paints it.
TEST_F(ScreenTest, BlankingKeepsCellColoursUnlessADefaultColourIsSet) {
  WindowScope window(s(), kGroup);
  s().SetDefaultColor(kBlack, kWhite);
  s().BlankArea(1, 1, 2, 5);
  s().CancelDefaultColor();
  EXPECT_EQ(s().At(1, 1).attr, Attr(kBlack, kWhite));
  // No default colour is set now, so only the character may change.
  s().BlankArea(1, 1, 1, 5);
  EXPECT_EQ(s().At(1, 1).attr, Attr(kBlack, kWhite));
  EXPECT_EQ(s().At(1, 1).ch, ' ');
}

}  // namespace
}  // namespace tolva
