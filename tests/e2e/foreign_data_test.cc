// Records written into the data files by another tool, with the layout the
// program declares but with what the program's forms never let through:
// control bytes (0x01-0x1F, ESC, DEL, whole terminal control sequences)
// and strings longer than their fields. On screen they show as code-page
// glyphs, cut to their fields, and never reach the terminal as control
// codes; printed, they go out byte for byte, cut to their fields.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/sql_files.h"
#include "tests/e2e/walk_fixture.h"
#include "tests/e2e/walkthrough_printouts.h"

namespace tolva::e2e {
namespace {

// Every control code of the code page, then DEL: 25 bytes, a whole name.
std::string ControlName() {
  std::string name;
  for (int c = 0x01; c <= 0x18; ++c) name += static_cast<char>(c);
  return name + '\x7f';
}
constexpr const char* kControlGlyphs = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑⌂";
// Sequences that would clear the screen, turn the text red, ring the bell
// and set the window title, then the rest of the control codes.
const std::string kSequences =
    "\x1b[2J\x1b[31mRED\x07\x1b]0;T\x07\x19\x1a\x1b\x1c\x1d\x1e\x1f";
constexpr const char* kSequenceGlyphs = "←[2J←[31mRED•←]0;T•↓→←∟↔▲▼";

class ForeignData : public WalkTest {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(CreateFilesAndEnd()); }
  // Starts the program on what the test wrote, and notes the bells and
  // the window title so far.
  void StartOnForeignData() {
    stored_ = Stored();
    ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
    title_ = app_.tmux().Display("#{pane_title}");
    bells_ = app_.tmux().Bells();
  }
  std::vector<std::string> Stored() {
    return SqlRows(app_.Path("CUSTMERS.DAT"),
                   "SELECT hex(NAME), hex(ADDR1), hex(ADDR2), hex(CONTACTS) FROM CUSTMERS "
                   "ORDER BY RECNO");
  }
  // Nothing reached the terminal as a control code: no bell, the same
  // window title, the frames in place.
  void ExpectTerminalIntact(std::initializer_list<Frame> frames) {
    EXPECT_EQ(app_.tmux().Bells(), bells_);
    EXPECT_EQ(app_.tmux().Display("#{pane_title}"), title_);
    ExpectFrames(frames);
  }

  std::vector<std::string> stored_;
  std::string title_;
  int bells_ = 0;
};

TEST_F(ForeignData, ShowsAsCodePageGlyphsAndPrintsUnchanged) {
  ASSERT_TRUE(InsertCustomer(app_.dir(), {"300", ControlName(), "1 CTRL ST", kSequences, 0,
                                          "", "Y"}));
  ASSERT_TRUE(InsertCustomer(app_.dir(), {"400", std::string(60, 'L'), std::string(80, 'X'),
                                          std::string(100, 'Y'), 5550199, std::string(40, 'C'),
                                          "N"}));
  ASSERT_NO_FATAL_FAILURE(StartOnForeignData());
  app_.Keys({"a", "Enter"});
  ASSERT_TRUE(app_.Await("CUSTOMERS"));
  ExpectRows(6, 25, {ScreenLine(31, {{1, "300"}, {7, kControlGlyphs}}),
                     "400   " + std::string(25, 'L')});
  ExpectTerminalIntact({kCustomerTable});
  // The main menu beside the table is untouched.
  EXPECT_TRUE(TextWithAttr(app_.tmux().CaptureCells(), 7, 19, "╠═", 0x1e));

  // The form shows every field the same way, cut to its width.
  app_.Keys({"Enter"});
  ASSERT_TRUE(app_.Await("Record will be Changed"));
  EXPECT_TRUE(app_.AwaitAt(12, 28, kControlGlyphs));
  EXPECT_TRUE(app_.AwaitAt(14, 28, ScreenLine(35, {{1, kSequenceGlyphs}})));
  ExpectTerminalIntact({kCustomerTable, kCustomerForm});
  app_.Keys({"C-]"});  // leaves without writing
  ASSERT_TRUE(app_.AwaitGone("Record will be Changed"));
  // The form of the second line opens a row lower.
  app_.Keys({"Down", "Enter"});
  ASSERT_TRUE(app_.Await("Record will be Changed"));
  EXPECT_TRUE(app_.AwaitAt(13, 28, std::string(25, 'L') + " "));
  EXPECT_TRUE(app_.AwaitAt(14, 28, std::string(25, 'X') + " "));
  EXPECT_TRUE(app_.AwaitAt(15, 28, std::string(35, 'Y') + " "));
  EXPECT_TRUE(app_.AwaitAt(17, 28, std::string(25, 'C') + " "));
  Frame lower_form = kCustomerForm;
  ++lower_form.top, ++lower_form.bottom, ++lower_form.title_row;
  ExpectTerminalIntact({kCustomerTable, lower_form});
  app_.Keys({"C-]"});
  ASSERT_TRUE(app_.AwaitGone("Record will be Changed"));
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu());

  app_.Keys({"c", "c", "Enter"});
  ASSERT_TRUE(app_.Await("CUSTOMER LISTING"));
  app_.Keys({"Enter"});
  const std::string name = ControlName();
  const std::string long_name(60, 'L'), long_addr1(80, 'X'), long_addr2(100, 'Y'),
      long_contacts(40, 'C');
  const walk::Customer control = {"300", name.c_str(), "1 CTRL ST", kSequences.c_str(), "",
                                  "(000)000-0000", "", true};
  const walk::Customer lengthy = {"400", long_name.c_str(), long_addr1.c_str(),
                                  long_addr2.c_str(), "", "(000)555-0199",
                                  long_contacts.c_str(), false};
  ExpectPrinted(walk::AccountListingOf({control, lengthy}));
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  ASSERT_NO_FATAL_FAILURE(QuitWithStatus0());
  // Looked at and printed, not changed.
  EXPECT_EQ(Stored(), stored_);
}

// A customer number stored shorter than its five characters, as a tool
// that does not pad writes it ("5" instead of "5    "), is read as the
// blank-padded number: as the only account, Enter on it opens the change
// form with its fields (once this opened a blank form whose write stopped
// with 'RECORD NOT AVAILABLE').
TEST_F(ForeignData, ShortStringsAreTakenAsBlankPadded) {
  ASSERT_TRUE(SqlExec(app_.Path("CUSTMERS.DAT"),
                      "INSERT INTO CUSTMERS (NAME, CUSNO, ADDR1, ADDR2, PHONE, CONTACTS, LABELS, "
                      "INTEREST) VALUES (" +
                          SqlBlob("SHORT", 25) + ", X'35', " + SqlBlob("ADDR", 25) + ", " +
                          SqlBlob("CITY", 35) + ", 100, " + SqlBlob("", 25) + ", X'59', X'4E')"));
  ASSERT_NO_FATAL_FAILURE(StartOnForeignData());
  app_.Keys({"a", "Enter"});
  ASSERT_TRUE(app_.AwaitAt(6, 25, "5     SHORT"));
  app_.Keys({"Enter"});
  ASSERT_TRUE(app_.Await("Record will be Changed"));
  EXPECT_TRUE(app_.AwaitAt(11, 28, "5    "));
  EXPECT_TRUE(app_.AwaitAt(12, 28, "SHORT"));
  EXPECT_TRUE(app_.AwaitAt(15, 28, "(000)000-0100"));
}

}  // namespace
}  // namespace tolva::e2e
