// A form's save beside another program working in the same folder (a
// second context on the same files, as another console would be): what
// the other saved since the form opened is never written over, a unique
// value the other took meanwhile is refused as the field's own check would,
// a posting run counts as another operator, and a save that cannot get the
// folder or the files in time says so instead of halting.
#include <gtest/gtest.h>

#include <string>

#include "accounts/accounts.h"
#include "app/idle_keyboard.h"
#include "context/context.h"
#include "maintenance/maintenance.h"
#include "platform/key_codes.h"
#include "testing/fake_folder_lock.h"
#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/slow_keyboard.h"
#include "tests/two_consoles.h"

namespace tolva::testing {
namespace {

class SharedSave : public TwoConsolesOn {
 protected:
  // Customer `cusno` as the other program reads it now; blank when gone.
  CusRecord Stored(std::string_view cusno) {
    Context& c = theirs.ctx;
    c.CUS = CusRecord{};
    c.CUS.CUSNO = cusno;
    c.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
    const CusRecord stored = c.files.ErrorCode() == 0 ? c.CUS : CusRecord{};
    c.files.LetGo();
    return stored;
  }
  // Opens UPDACCTS on customer `cusno` in `mode` on this console.
  void OpenAccount(std::string_view cusno, int mode) {
    Context& c = mine.ctx;
    c.CUS = CusRecord{};
    c.CUS.CUSNO = cusno;
    c.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
    ASSERT_EQ(c.files.ErrorCode(), 0);
    c.REQUEST_MODE = mode;
    UPDACCTS(c);
  }
};

TEST_P(SharedSave, AChangeOverAnotherOperatorsChangeIsRefusedAndTheFormShowsTheRecordNow) {
  Add(mine.ctx, Customer{.cusno = "00020", .name = "BETA LTD", .labels = "Y"}.record());
  std::string box, form;
  bool saving = false;
  keys.on_key = [&](int key) {
    if (key == kKeyCtrlEnter) {  // the other saves while this form is open
      saving = true;
      Context& c = theirs.ctx;
      c.CUS.CUSNO = "00020";
      c.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
      c.CUS.NAME = "BETA BY THE OTHER";
      c.files.CUS().Put();
      ASSERT_EQ(c.files.ErrorCode(), 0);
      c.files.LetGo();
    }
    if (key == kKeyEnter && saving && box.empty()) box = ScreenText();
    if (key == kKeyCtrlEsc) form = ScreenText();
  };
  keys.Push({kKeyEnter, kKeyCtrlHome});
  keys.Type("MINE");
  keys.Push(kKeyCtrlEnter);
  keys.Push(kKeyEnter);    // the first Enter is the number's; this one the box's
  keys.Push(kKeyCtrlEsc);  // leaves the form showing the other's change
  OpenAccount("00020", kRequestChange);

  EXPECT_NE(box.find("'This record was changed by another operator'"), std::string::npos) << box;
  EXPECT_NE(box.find("Press Esc to leave form, Enter to continue"), std::string::npos) << box;
  EXPECT_NE(form.find("BETA BY THE OTHER"), std::string::npos) << form;
  EXPECT_EQ(form.find("MINE"), std::string::npos) << form;
  EXPECT_EQ(Stored("00020").NAME, "BETA BY THE OTHER");
  EXPECT_EQ(mine.ctx.REQUEST_MODE, kRequestChange) << "left: nothing written";
}

// Esc in the box leaves the form unwritten and the program goes on.
TEST_P(SharedSave, EscInTheChangedBoxLeavesTheFormAndNotTheProgram) {
  Add(mine.ctx, Customer{.cusno = "00020", .name = "BETA LTD", .labels = "Y"}.record());
  keys.on_key = [&](int key) {
    if (key != kKeyCtrlEnter) return;
    Context& c = theirs.ctx;
    c.CUS.CUSNO = "00020";
    c.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
    c.CUS.NAME = "BETA BY THE OTHER";
    c.files.CUS().Put();
    c.files.LetGo();
  };
  keys.Push({kKeyEnter, kKeyCtrlHome});
  keys.Type("MINE");
  keys.Push({kKeyCtrlEnter, kKeyEsc});
  OpenAccount("00020", kRequestChange);  // had Esc ended the program, it would throw

  EXPECT_EQ(Stored("00020").NAME, "BETA BY THE OTHER");
  EXPECT_EQ(mine.ctx.REQUEST_MODE, kRequestChange) << "left: nothing written";
}

// Saved again over the record as the form now shows it, the change is
// made, and the flag the form does not show is the other's, as stored.
TEST_P(SharedSave, AChangeSavedAgainOverTheRecordNowIsMade) {
  Add(mine.ctx, Customer{.cusno = "00020", .name = "BETA LTD", .labels = "Y",
                         .interest = "N"}.record());
  keys.on_key = [&](int key) {
    if (key != kKeyCtrlEnter || theirs.ctx.CUS.NAME == "BETA BY THE OTHER") return;
    Context& c = theirs.ctx;
    c.CUS.CUSNO = "00020";
    c.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
    c.CUS.NAME = "BETA BY THE OTHER";
    c.CUS.INTEREST = "Y";
    c.files.CUS().Put();
    c.files.LetGo();
  };
  keys.Push({kKeyEnter, kKeyCtrlHome});
  keys.Type("MINE");
  keys.Push({kKeyCtrlEnter, kKeyEnter});  // refused; the record now shown
  keys.Push(kKeyCtrlHome);                // the number's field: cleared ...
  keys.Type("00020");                     // ... and typed again
  keys.Push({kKeyEnter, kKeyCtrlHome});
  keys.Type("MINE AT LAST");
  keys.Push(kKeyCtrlEnter);
  OpenAccount("00020", kRequestChange);

  const CusRecord stored = Stored("00020");
  EXPECT_EQ(stored.NAME, "MINE AT LAST");
  EXPECT_EQ(stored.INTEREST, "Y");
  EXPECT_EQ(mine.ctx.REQUEST_MODE, kRequestDone);
}

TEST_P(SharedSave, AChangeOfARecordAnotherDeletedWritesNothingAndLeaves) {
  Add(mine.ctx, Customer{.cusno = "00020", .name = "BETA LTD", .labels = "Y"}.record());
  std::string box;
  keys.on_key = [&](int key) {
    if (key == kKeyCtrlEnter) {
      Context& c = theirs.ctx;
      c.CUS.CUSNO = "00020";
      c.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
      c.files.CUS().Delete();
      ASSERT_EQ(c.files.ErrorCode(), 0);
      c.files.LetGo();
    }
    if (key == kKeyEnter) box = ScreenText();
  };
  keys.Push({kKeyEnter, kKeyCtrlHome});
  keys.Type("MINE");
  keys.Push({kKeyCtrlEnter, kKeyEnter});
  OpenAccount("00020", kRequestChange);

  EXPECT_NE(box.find("'This record was deleted by another operator'"), std::string::npos) << box;
  EXPECT_EQ(mine.ctx.REQUEST_MODE, kRequestDone) << "back to the table, which reads again";
  EXPECT_EQ(Stored("00020").CUSNO, "");
  EXPECT_EQ(theirs.ctx.files.CUS().Records(), 0);
}

// The number was free when its field was checked; the other added it
// before the save: the form's own message, back on the number.
TEST_P(SharedSave, AnAddOfANumberTheOtherAddedMeanwhileIsTheFormsDuplicate) {
  std::string message;
  keys.on_key = [&](int key) {
    if (key == kKeyCtrlEnter) {
      Add(theirs.ctx, Customer{.cusno = "00030", .name = "THEIRS", .labels = "Y"}.record());
      ASSERT_EQ(theirs.ctx.files.ErrorCode(), 0);
      theirs.ctx.files.LetGo();
    }
    if (key == kKeyCtrlEsc) message = ScreenText();
  };
  mine.ctx.CUS = CusRecord{};
  mine.ctx.REQUEST_MODE = kRequestAdd;
  keys.Type("00030");
  keys.Push(kKeyEnter);
  keys.Type("MINE");
  // The addresses, phone and contacts as they are; Ctrl-Enter stops on the
  // labels, where Enter chooses "Y" and saves.
  keys.Push({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter, kKeyCtrlEnter, kKeyEnter, kKeyCtrlEsc});
  UPDACCTS(mine.ctx);

  EXPECT_NE(message.find("DUPLICATE NOT ALLOWED"), std::string::npos) << message;
  EXPECT_EQ(Stored("00030").NAME, "THEIRS");
  EXPECT_EQ(theirs.ctx.files.CUS().Records(), 1);
  EXPECT_EQ(mine.ctx.REQUEST_MODE, kRequestAdd) << "left: nothing written";
}

// A payment the other console's posting run posted while its form was open
// here: gone, so nothing is written and the form goes back.
TEST_P(SharedSave, APostingRunIsAnotherOperator) {
  Add(mine.ctx, Customer{.cusno = "00020", .name = "BETA LTD", .labels = "Y"}.record());
  Add(mine.ctx, Description("CHECK"));
  Add(mine.ctx, Item("00020", 81000, 87.15));
  Add(mine.ctx, Payment("00020", 81500, 87.15));
  std::string box;
  keys.on_key = [&](int key) {
    if (key == kKeyCtrlEnter) {
      APLYPMT(theirs.ctx);
      theirs.ctx.files.LetGo();
    }
    if (key == kKeyEnter) box = ScreenText();
  };
  keys.Push({kKeyCtrlEnter, kKeyEnter, kKeyEnter});  // the description's list, the box
  Context& c = mine.ctx;
  c.files.PAY().SetOrder(KeyId::PAY_PYACCTNDX);
  c.files.PAY().Next();
  ASSERT_EQ(c.files.ErrorCode(), 0);
  c.REQUEST_MODE = kRequestChange;
  UPDPMTS(c);

  EXPECT_NE(box.find("'This record was deleted by another operator'"), std::string::npos) << box;
  EXPECT_EQ(theirs.ctx.files.PAY().Records(), 0);
  EXPECT_EQ(theirs.ctx.files.REC().Records(), 0) << "the item paid off, as posted";
}

// While a run holds the folder alone the save waits for it; when the wait
// is over the stop box says the save was not made: Enter tries again
// (and saves once the run is done), Esc leaves the form unwritten.
TEST_P(SharedSave, ASaveWaitsForTheFolderAndTellsWhenItWasNotMade) {
  Add(mine.ctx, Customer{.cusno = "00020", .name = "BETA LTD", .labels = "Y"}.record());
  FakeFolderLock lock;
  mine.fake.platform.folder_lock = &lock;
  FolderLockResult held;
  held.state = FolderLockResult::State::kHeldElsewhere;
  held.holder_pid = 4242;
  held.holder_doing = "importing";
  FolderLockResult free;
  free.state = FolderLockResult::State::kHeld;
  struct Case {
    std::vector<FolderLockResult> answers;
    int after_box;      // the key on the stop box
    const char* typed;
    const char* stored;
  } cases[] = {
      {{held, held, held, free}, kKeyEnter, "MINE", "MINE"},
      {{held, held}, kKeyEsc, "NOT SAVED", "MINE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    lock.shared_answers = c.answers;
    lock.released = 0;
    std::string box;
    bool saving = false;
    keys.on_key = [&](int key) {
      if (saving && box.empty()) box = ScreenText();
      saving = saving || key == kKeyCtrlEnter;
    };
    keys.Push({kKeyEnter, kKeyCtrlHome});
    keys.Type(c.typed);
    keys.Push({kKeyCtrlEnter, c.after_box});
    OpenAccount("00020", kRequestChange);
    EXPECT_NE(box.find("'The save was not made (process 4242)'"), std::string::npos) << box;
    EXPECT_NE(box.find("Press Esc to leave form, Enter to try again"), std::string::npos) << box;
    EXPECT_EQ(Stored("00020").NAME, c.stored);
    EXPECT_EQ(lock.released, c.after_box == kKeyEnter ? 1 : 0);
  }
}

// Another program's open write transaction keeps the files from this save
// past its wait: the stop box says so, and Enter saves once it is over.
TEST_P(SharedSave, ASaveThatMeetsBusyFilesTellsAndTriesAgain) {
  Add(mine.ctx, Customer{.cusno = "00020", .name = "BETA LTD", .labels = "Y"}.record());
  mine.fake.platform.save_wait_ms = 100;
  std::string box;
  keys.on_key = [&](int key) {
    if (key == kKeyCtrlEnter) {
      ASSERT_TRUE(theirs.ctx.files.BeginSave(100));
    }
    if (key == kKeyF1) {
      box = ScreenText();
      theirs.ctx.files.RollbackUnit();
      theirs.ctx.files.LetGo();
    }
  };
  keys.Push({kKeyEnter, kKeyCtrlHome});
  keys.Type("MINE");
  keys.Push({kKeyCtrlEnter, kKeyF1, kKeyEnter});  // a key the box refuses, then Enter
  OpenAccount("00020", kRequestChange);

  EXPECT_NE(box.find("'The save was not made: the files are busy'"), std::string::npos) << box;
  EXPECT_EQ(Stored("00020").NAME, "MINE");
  EXPECT_EQ(mine.ctx.REQUEST_MODE, kRequestDone);
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedSave,
                         ::testing::Values(Engine::kFolder, Engine::kServer), EngineName);

}  // namespace
}  // namespace tolva::testing
