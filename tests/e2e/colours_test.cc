// The real program's colours as the terminal receives them: the reports
// sub-menu's title (yellow on brown) and frame (black on brown) read back
// from the pane as the codes tmux recorded, under the terminal types and
// settings that decide how the PC colours are drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/scratch_dir.h"
#include "tests/e2e/tolva_app.h"

namespace tolva::e2e {
namespace {

TEST(Colours, ReportsMenuBrownAsTheTerminalReceivesIt) {
  struct Case {
    std::vector<std::string> env;
    TmuxColourCodes title;  // "REPORTS", row 14, column 38
    TmuxColourCodes frame;  // its left side, row 14, column 21
  };
  const Case kCases[] = {
      // tmux's own 256-colour type: the nearest of the 256, brown 130.
      {{}, {"38;5;227", "48;5;130"}, {"38;5;16", "48;5;130"}},
      // Direct colour: the PC's RGB (black with green 1, see colour_choice.h).
      {{"TERM=tmux-direct"}, {"38;2;255;255;85", "48;2;170;85;0"},
       {"38;2;0;1;0", "48;2;170;85;0"}},
      // The terminal's own colours, forced or all it has.
      {{"TOLVA_COLORS=16"}, {"93", "43"}, {"30", "43"}},
      {{"TERM=xterm"}, {"33", "43", true}, {"30", "43"}},
      {{"TERM=xterm", "COLORTERM=truecolor"}, {"38;5;227", "48;5;130"}, {"38;5;16", "48;5;130"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.env.empty() ? "TERM=tmux-256color" : c.env.back());
    testing::ScratchDir dir;
    AppOptions options;
    options.env = c.env;
    TolvaApp app(dir.path().string(), options);
    ASSERT_TRUE(app.ok());
    ASSERT_TRUE(app.ToMainMenu()) << app->Capture();
    ASSERT_TRUE(app.Choose('r', 1, "REPORTS")) << app->Capture();
    auto codes = app->CaptureColourCodes();
    EXPECT_EQ(codes[13][37], c.title);
    EXPECT_EQ(codes[13][20], c.frame);
    // Whichever way it was drawn, it reads back as the same PC colours.
    auto cells = app->CaptureCells();
    EXPECT_EQ(cells[13][37], (TmuxCell{"R", 0x6e}));
    EXPECT_EQ(cells[13][20], (TmuxCell{"║", 0x60}));
    app->SendKey("Escape");
    ASSERT_TRUE(app.Quit()) << app->Capture();
  }
}

}  // namespace
}  // namespace tolva::e2e
