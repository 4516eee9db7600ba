// The procedure-side input loop: the action range, Ctrl-Enter, rejection,
// leaving.
#include <vector>

#include "screen/input_loop.h"
#include "screen/screen_fixture.h"

namespace tolva {
namespace {

// 1 placeholder, 2 and 3 entry fields, 4 the placeholder that writes.
inline constexpr Elem kFormElems[] = {
    {.kind = Kind::kEntry, .row = 1, .col = 1},
    {.kind = Kind::kEntry, .row = 2, .col = 3, .pic = Picture::String(8),
     .var = [](Context& c) { return Var(Vars(c).text); }},
    {.kind = Kind::kEntry, .row = 3, .col = 3, .pic = Picture::String(8),
     .var = [](Context& c) { return Var(Vars(c).text2); }},
    {.kind = Kind::kEntry, .row = 4, .col = 3},
};
inline constexpr ScreenDef kForm{.rows = 6, .cols = 20, .at_row = 1, .at_col = 1,
                                 .elems = kFormElems};

class InputLoopTest : public ScreenTest {
 protected:
  // A form's loop: field 1 leaves on Esc, field 3 refuses a blank value,
  // field 4 leaves (it would write).
  void RunForm(InputLoopDef loop = {}) {
    WindowScope window(s(), kForm);
    // Replaces only the action; the other settings a test put into `loop` stay in force.
    loop.action = [&](int field) {
      ran_.push_back(field);
      // Field 1 also completes on the way in, before a key is read, so it leaves only when Esc led
      // back to it.
      if (field == 1) return s().LastKey() == kKeyEsc ? Flow::kLeave : Flow::kNext;
      if (field == 3 && vars().text2.blank()) return Reject(s(), 3);
      if (field == 4) return Flow::kLeave;
      return Flow::kNext;
    };
    RunInputLoop(s(), loop);
  }
  std::vector<int> ran_;
};

// Four keys serve four passes: the placeholders 1 and 4 complete without one. No overrun means
// that the loop asked for no further key.
TEST_F(InputLoopTest, EachCompletedFieldRunsItsAction) {
  fake_.keyboard.Push({'a', kKeyEnter, 'b', kKeyEnter});
  RunForm();
  EXPECT_EQ(ran_, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(fake_.keyboard.overrun(), 0);
}

// Ctrl-Enter on field 2 makes the range 2 to 4; field 3 is blank and rejects, so 4 does not run.
// Ctrl-Enter on field 3 then runs 3 and 4.
TEST_F(InputLoopTest, CtrlEnterCopiesTheFieldsAndRunsTheRestOfTheRange) {
  // A rejection abandons the rest of the range and edits the field again.
  fake_.keyboard.Push({'a', kKeyCtrlEnter, 'b', kKeyCtrlEnter});
  RunForm();
  EXPECT_EQ(ran_, (std::vector<int>{1, 2, 3, 3, 4}));
  EXPECT_EQ(vars().text.trimmed(), "a");
  EXPECT_EQ(vars().text2.trimmed(), "b");
  EXPECT_EQ(beeps(), 1);
}

TEST_F(InputLoopTest, CtrlEscLeavesAtOnce) {
  fake_.keyboard.Push({'a', kKeyCtrlEsc});
  RunForm();
  EXPECT_EQ(ran_, (std::vector<int>{1}));
}

// Esc in field 2 goes back to field 1, whose action runs a second time and now sees Esc.
TEST_F(InputLoopTest, EscOnTheFirstFieldLeavesThroughFieldOne) {
  fake_.keyboard.Push({kKeyEsc});
  RunForm();
  EXPECT_EQ(ran_, (std::vector<int>{1, 1}));
  EXPECT_EQ(fake_.keyboard.overrun(), 0);
}

TEST_F(InputLoopTest, AMenuTakesAnEmptyRangeOnCtrlEnter) {
  WindowScope window(s(), kMainMenu);
  InputLoopDef loop;
  loop.ctrl_enter_upper = 1;
  loop.ctrl_enter_select = 2;
  int passes = 0;
  // Lets three passes run: field 1, Ctrl-Enter on the menu with the empty range 2 to 1, and Enter
  // on the menu.
  loop.before_pass = [&] { return ++passes > 3 ? Flow::kLeave : Flow::kNext; };
  loop.action = [&](int field) {
    ran_.push_back(field);
    return Flow::kNext;
  };
  fake_.keyboard.Push({kKeyCtrlEnter, kKeyEnter});
  RunInputLoop(s(), loop);
  EXPECT_EQ(ran_, (std::vector<int>{1, 2}));
  EXPECT_EQ(s().ChosenItem(), 1);
}

TEST_F(InputLoopTest, CtrlEnterOnTheExemptFieldIsItsOwnAction) {
  InputLoopDef loop;
  loop.ctrl_enter_exempt = 2;
  int after = 0;
  loop.after_input = [&] { ++after; };
  // Keeps field 3 from rejecting, as nothing is typed there.
  vars().text2 = "x";
  fake_.keyboard.Push({'a', kKeyCtrlEnter, kKeyEnter});
  RunForm(loop);
  EXPECT_EQ(ran_, (std::vector<int>{1, 2, 3, 4}));
  // One call for each pass. Without the exemption Ctrl-Enter would run 2, 3 and 4 in one pass: the
  // same list of actions, but only two calls.
  EXPECT_EQ(after, 4);
}

}  // namespace
}  // namespace tolva
