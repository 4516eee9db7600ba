// Two consoles on one folder, in one process: `mine`, whose keyboard lets
// the files go of their read locks whenever it waits for a key as the
// program's does, and `theirs`, a second context on the same files, as
// another console would be, which lets go after each of its steps. The
// tests of saves and tables beside another operator build on it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/idle_keyboard.h"
#include "context/context.h"
#include "testing/files_context.h"
#include "testing/scratch_dir.h"
#include "testing/slow_keyboard.h"

namespace tolva::testing {

class TwoConsoles : public ::testing::Test {
 protected:
  TwoConsoles() {
    mine.fake.platform.keyboard = &idle;
    theirs.ctx.files.LetGo();
  }
  // Every scripted key was taken, none of them before the program asked.
  void TearDown() override {
    EXPECT_EQ(keys.pending(), 0u);
    EXPECT_EQ(keys.overrun(), 0);
  }
  // The whole screen of a console, as text.
  static std::string ScreenOf(Context& ctx) {
    std::string text;
    for (int row = 1; row <= 25; ++row) text += ctx.screen.Line(row) + "\n";
    return text;
  }
  std::string ScreenText() { return ScreenOf(mine.ctx); }

  ScratchDir dir;
  FilesContext mine{dir.path()};
  FilesContext theirs{dir.path()};
  SlowKeyboard keys;
  IdleKeyboard idle{keys, mine.ctx.files};
};

}  // namespace tolva::testing
