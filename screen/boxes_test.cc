// The boxes over everything: the stop box, the fatal error report and the
// device-error prompt.
#include <fstream>
#include <sstream>

#include "screen/screen_fixture.h"

namespace tolva {
namespace {

// Drives the stop box, the fatal report and the device-error prompt with queued keys, over an open
// main menu. The constructor keeps a copy of the cells beneath, so a test can check that a closed
// box leaves no trace. A key hook copies the console's text at the first key read, the moment when
// the box is up. Calls that end the program arrive as an exception, which Exited turns into a
// status.
class BoxTest : public ScreenTest {
 protected:
  BoxTest() {
    s().OpenWindow(kMainMenu);
    before_ = s().cells();
    // What the operator saw when pressing the first key.
    fake_.keyboard.on_key = [this](int) {
      // Only the first key fills seen_, so later keys and later boxes in the same test leave that
      // picture alone. Its indexes count from 0: seen_[9] is screen row 10.
      if (seen_.empty()) {
        for (int r = 0; r < kScreenRows; ++r) {
          std::string line;
          for (const Cell& c : fake_.console.grid()[r]) line.push_back(static_cast<char>(c.ch));
          seen_.push_back(line);
        }
      }
    };
  }
  int Exited(const std::function<void()>& f) {
    try {
      f();
    } catch (const testing::ProgramExited& e) {
      return e.status;
    }
    // No exit status used here is -1, so this value means that f returned and the program goes on.
    return -1;
  }
  CellGrid before_;
  std::vector<std::string> seen_;
};

TEST_F(BoxTest, StopShowsTheMessageAndEnterContinues) {
  fake_.keyboard.Push({'x', kKeyF1, kKeyEnter});
  s().Stop("CREATES DUPLICATE KEY   ");
  ASSERT_EQ(seen_.size(), 25u);
  // The title has 14 characters in a box 50 wide, so (50 - 14) / 2 = 18 columns stand before it.
  EXPECT_EQ(seen_[9].substr(15, 50).find(" Program Stop "), 18u);
  EXPECT_EQ(seen_[12].substr(16, 48), Centre("'CREATES DUPLICATE KEY'", 48));
  EXPECT_EQ(seen_[14].substr(16, 48), Centre("Press Esc to quit program, Enter to continue", 48));
  EXPECT_EQ(seen_[9][15], '\xC9');
  EXPECT_EQ(seen_[15][64], '\xBC');
  // One beep each for 'x' and F1, which the box refuses while it goes on waiting.
  EXPECT_EQ(beeps(), 2);
  EXPECT_TRUE(s().cells() == before_);
}

TEST_F(BoxTest, StopEndsTheProgramOnEscCtrlEscAndCtrlQ) {
  for (int key : {kKeyEsc, kKeyCtrlEsc, kKeyCtrlQ}) {
    fake_.keyboard.Push(key);
    EXPECT_EQ(Exited([&] { s().Stop("x"); }), 0) << key;
  }
  // Ctrl-Enter continues as Enter does, so Stop returns and Exited gives -1.
  fake_.keyboard.Push(kKeyCtrlEnter);
  EXPECT_EQ(Exited([&] { s().Stop("x"); }), -1);
}

TEST_F(BoxTest, ALongMessageIsCutToTheBox) {
  fake_.keyboard.Push(kKeyEnter);
  s().Stop(std::string(60, 'm'));
  // Of the 60 characters 44 remain; with the two quotes that makes 46, one column short of the 48
  // inside on either side.
  EXPECT_EQ(seen_[12].substr(17, 46), "'" + std::string(44, 'm') + "'");
}

TEST_F(BoxTest, FatalShowsTheHaltBoxWritesTheReportAndEnds) {
  const FatalInfo info{.message = "ERROR IN ADD", .code = 90, .text = "INVALID DATA FILE",
                       .os_code = 11, .os_text = "database disk image is malformed",
                       .file = "RECVABLE.DAT"};
  fake_.keyboard.Push('x');
  EXPECT_EQ(Exited([&] { s().Fatal(info); }), 255);
  EXPECT_EQ(fake_.terminator.restores, 1);
  ASSERT_EQ(seen_.size(), 25u);
  EXPECT_NE(seen_[7].find(" Program Halt "), std::string::npos);
  EXPECT_NE(seen_[9].find("ERROR IN ADD"), std::string::npos);
  EXPECT_EQ(seen_[12].substr(12, 32), "ERROR CODE: 90 INVALID DATA FILE");
  EXPECT_EQ(seen_[13].substr(12, 47), "DOS ERROR : 11 database disk image is malformed");
  EXPECT_EQ(seen_[14].substr(12, 24), "FILE      : RECVABLE.DAT");
  EXPECT_EQ(seen_[7][9], '\xC9');
  EXPECT_EQ(seen_[18][71], '\xBC');

  std::ifstream in(dir_ + "/TOLVA.ERR");
  std::stringstream text;
  text << in.rdbuf();
  for (const char* line : {"Program Halt", "ERROR IN ADD", "ERROR CODE: 90 INVALID DATA FILE",
                           "DOS ERROR : 11 database disk image is malformed",
                           "FILE      : RECVABLE.DAT"}) {
    EXPECT_NE(text.str().find(line), std::string::npos) << line;
  }
}

TEST_F(BoxTest, TheDiagnosticFileIsAppendedTo) {
  for (int i = 0; i < 2; ++i) {
    // A new context on the same directory stands for a second run of the program, which must add
    // to the report file already there.
    ScreenTest::ctx_ = std::make_unique<Context>(fake_.platform, dir_);
    FatalInfo info;
    info.message = "ERROR IN PUT";
    Exited([&] { s().Fatal(info); });
  }
  std::ifstream in(dir_ + "/TOLVA.ERR");
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  // The first and last places differ only when the text occurs at least twice; were it missing,
  // both would be npos and the check would fail.
  EXPECT_NE(all.find("ERROR IN PUT"), all.rfind("ERROR IN PUT"));
}

TEST_F(BoxTest, DeviceErrorAsksToRetryOrCancel) {
  struct Case {
    std::vector<int> keys;
    bool retry;
    int beeps;
  };
  const Case cases[] = {
      {{kKeyEnter}, true, 0},
      {{kKeyCtrlEnter}, true, 0},
      {{kKeyEsc}, false, 0},
      {{'r', kKeyCtrlEsc}, false, 1},
  };
  for (const Case& c : cases) {
    // The beep count runs on through the cases, so each case compares only its own increase.
    const int before = beeps();
    for (int k : c.keys) fake_.keyboard.Push(k);
    EXPECT_EQ(s().DeviceError("/dev/lp0", "No such device"), c.retry);
    EXPECT_EQ(beeps() - before, c.beeps);
    EXPECT_TRUE(s().cells() == before_);
  }
  // seen_ dates from the first case's first key, so these lines check the first prompt only.
  EXPECT_NE(seen_[10].find("Cannot print on /dev/lp0"), std::string::npos);
  EXPECT_NE(seen_[11].find("No such device"), std::string::npos);
  EXPECT_NE(seen_[13].find("Press Enter to retry, Esc to cancel"), std::string::npos);
}

}  // namespace
}  // namespace tolva
