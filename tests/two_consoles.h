// Two consoles on one folder, in one process: `mine`, whose keyboard lets
// the files go of their read locks whenever it waits for a key as the
// program's does, and `theirs`, a second context on the same files, as
// another console would be, which lets go after each of its steps. The
// tests of saves and tables beside another operator build on it; on a
// database server's tables instead of a folder's files, the two contexts
// share one database (TwoConsolesOn, over each engine).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/idle_keyboard.h"
#include "context/context.h"
#include "testing/files_context.h"
#include "testing/pg_server.h"
#include "testing/scratch_dir.h"
#include "testing/slow_keyboard.h"

namespace tolva::testing {

class TwoConsoles : public ::testing::Test {
 protected:
  explicit TwoConsoles(std::string database = "") : database(std::move(database)) {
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
  std::string database;  // "" for the folder's files
  FilesContext mine{dir.path(), 82000, database};
  FilesContext theirs{dir.path(), 82000, database};
  SlowKeyboard keys;
  IdleKeyboard idle{keys, mine.ctx.files};
};

// The same on each engine.
// (The parameter's base first: the consoles' construction reads it.)
class TwoConsolesOn : public ::testing::WithParamInterface<Engine>, public TwoConsoles {
 protected:
  TwoConsolesOn() : TwoConsoles(DatabaseFor(GetParam())) {}
};

}  // namespace tolva::testing
