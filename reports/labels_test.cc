// The mailing labels, byte for byte, and the screen in front of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/key_codes.h"
#include "reports/print_test_fixture.h"
#include "reports/reports.h"

namespace tolva {
namespace {

using testing::PageEnd;
using testing::Row;
using testing::SameStream;

// Three line feeds for the blank half of a label; the other three are in Label().
const std::string kFooter = "\n\n\n\r\r";

// An empty address still gets its line, so that each label keeps its height and the next one
// starts at the top of its own.
std::string Label(std::string_view name, std::string_view addr1, std::string_view addr2) {
  return Row({{3, name, 25}}) + "\n\r" + Row({{3, addr1, 25}}) + "\n\r" + Row({{3, addr2, 35}}) +
         "\n\r\r";
}

class LabelsTest : public testing::PrintTest {
 protected:
  // Added in descending number order, with the unmarked account between the two marked ones, so
  // both the sorting and the filter have something to do.
  void AddFixture() {
    AddCustomer("C0003", "CEE CORP", "", "", 0, "Y");
    AddCustomer("C0002", "NO LABEL LTD", "2 ELM ST", "OGDENVILLE", 0, "N");
    AddCustomer("C0001", "ACME CO", "1 MAIN ST", "SPRINGFIELD IL 62701", 0, "Y");
  }
};

TEST_F(LabelsTest, EveryMarkedAccountGetsALabelOfExactlySixLines) {
  AddFixture();
  PRTLABELS(ctx);
  // The initial CR, the header, the group heading; then a label per page;
  // closing feeds the rest of the last one.
  const std::string expected = "\r\r\r" + Label("ACME CO", "1 MAIN ST", "SPRINGFIELD IL 62701") +
                               PageEnd(0, kFooter) + "\r" + Label("CEE CORP", "", "") + "\r\r" +
                               PageEnd(0, kFooter);
  EXPECT_TRUE(SameStream(expected, printed()));
  // Two labels of 3 printed and 3 blank lines give 12 line feeds. One more or less would shift the
  // labels that follow on the roll.
  EXPECT_EQ(std::count(printed().begin(), printed().end(), '\n'), 12);
}

TEST_F(LabelsTest, ARunWithoutMarkedAccountsFeedsOneBlankLabel) {
  AddCustomer("C0002", "NO LABEL LTD", "2 ELM ST", "OGDENVILLE", 0, "N");
  PRTLABELS(ctx);
  // Five returns: the initial one, the page header, the group heading, the group footing and the
  // grand total. No body line was used, so closing feeds all 3 before the footer.
  EXPECT_TRUE(SameStream("\r\r\r\r\r" + PageEnd(3, kFooter), printed()));
}

TEST_F(LabelsTest, TheScreenPrintsOnEnterWhateverWasTypedAndNothingWhenLeft) {
  AddFixture();
  // Both keys must leave the screen before the print procedure is reached.
  for (int key : {kKeyEsc, kKeyCtrlEsc}) {
    fake.keyboard.Push(key);
    PRLABELS(ctx);
  }
  EXPECT_EQ(printed(), "");
  std::string prompt;
  // Captured while the screen waits for a key, and relative to the window's position; 39 and 11
  // are the lengths of the two prompt lines.
  fake.keyboard.on_key = [&](int) {
    const int r = ctx.screen.WindowRow(), c = ctx.screen.WindowCol();
    prompt =
        ctx.screen.Line(r + 4).substr(c + 4, 39) + "|" + ctx.screen.Line(r + 5).substr(c + 4, 11);
  };
  fake.keyboard.Push({'x', kKeyEnter});
  PRLABELS(ctx);
  EXPECT_EQ(prompt, "Place LABELS in printer and press ENTER|when ready.");
  EXPECT_EQ(ctx.REPLY, "x");
  EXPECT_EQ(ctx.REQUEST_MODE, kRequestChange);
  // Three returns, then the first label line: column 3 plus a width of 25 ends at 27.
  EXPECT_EQ(printed().substr(0, 3 + 27), "\r\r\r" + Row({{3, "ACME CO", 25}}));
  EXPECT_EQ(fake.keyboard.overrun(), 0);
}

}  // namespace
}  // namespace tolva
