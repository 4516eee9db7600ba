// Scenario tests of the update form: the charge form UPDCHGES called as its
// tables call it, and small test forms for the uniqueness check.
#include "maintenance/update_form.h"

#include <gtest/gtest.h>

#include "maintenance/maintenance.h"
#include "maintenance/maintenance_test_util.h"
#include "maintenance/test_forms.h"

namespace tolva {
namespace {

using table_test::Snapshot;
using table_test::World;

const std::pair<int, int> kBeep{150, 16};

// The charge form's message line and the cursor's field row, from a
// snapshot taken while the form waits for a key.
std::string ChargeMessage(const Snapshot& s) {
  return s.Text(s.window_row + 2, s.window_col + 6, 30);
}
int CursorLine(const Snapshot& s) { return s.cursor.row - s.window_row + 1; }

// A file of three charges and their customers and descriptions; the
// charge `k` read into the buffer and current, as a table leaves it.
struct Charges {
  World w;
  Charges() {
    w.AddCharges(3);
    for (const table_test::RecItem& i : w.model) {
      w.AddCustomer(i.r.CUSNO.view(), i.r.ACCT.view());
      w.AddDescription(i.r.DESC.trimmed());
    }
  }
  void Select(int k) {
    w.ctx().files.REC().Get(w.model[k].recno);
    ASSERT_EQ(w.ctx().files.ErrorCode(), 0);
  }
  void Call(int16_t request) {
    w.ctx().REQUEST_MODE = request;
    if (request == kRequestAdd) w.ctx().files.REC().Clear();
    UPDCHGES(w.ctx());
  }
};

TEST(UpdchgesForm, EscOnTheFirstFieldLeavesWithTheRequestUnchanged) {
  struct Case {
    int16_t request;
    const char* message;
  };
  const Case cases[] = {
      {kRequestAdd, "     Record will be Added     "},
      {kRequestChange, "    Record will be Changed    "},
      {kRequestDelete, "    Press Enter to Delete     "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    Charges t;
    t.Select(1);
    t.w.Push({kKeyUp, kKeyEsc});  // Up only edits the first field again
    t.Call(c.request);
    EXPECT_EQ(t.w.keys.overrun(), 0);
    EXPECT_EQ(t.w.ctx().REQUEST_MODE, c.request);
    ASSERT_EQ(t.w.snaps.size(), 2u);
    // The request's text, centred in 30, is there before anything is typed.
    EXPECT_EQ(ChargeMessage(t.w.snaps[0]), c.message);
    EXPECT_EQ(ChargeMessage(t.w.snaps[1]), c.message);
    EXPECT_EQ(CursorLine(t.w.snaps[1]), CursorLine(t.w.snaps[0]));
    EXPECT_EQ(t.w.FileInOrder(), t.w.ModelRecords());
    EXPECT_TRUE(t.w.beeps().empty());
  }
}

TEST(UpdchgesForm, AddModeStartsWithTodaysDate) {
  Charges t;
  t.w.Push({kKeyCtrlEsc});
  t.Call(kRequestAdd);
  const Snapshot& s = t.w.snaps.at(0);
  EXPECT_EQ(s.Text(s.window_row + 4, s.window_col + 13, 8), "12/22/26");
  EXPECT_EQ(CursorLine(s), 5);
  EXPECT_EQ(t.w.ctx().REQUEST_MODE, kRequestAdd);
}

TEST(UpdchgesForm, DateAndAmountZeroAreRefused) {
  Charges t;
  t.Select(0);
  t.w.Push({kKeyCtrlHome, kKeyEnter});  // a blank date
  t.w.Type("1/2/26");
  t.w.Push({kKeyEnter, kKeyEnter, kKeyEnter});  // date, number, reference
  t.w.Push({kKeyEnter});                        // the description table
  t.w.Push({kKeyCtrlHome, kKeyEnter});          // amount 0
  t.w.Push({kKeyCtrlEsc});
  t.Call(kRequestChange);
  EXPECT_EQ(t.w.keys.overrun(), 0);
  ASSERT_EQ(t.w.beeps().size(), 2u);
  EXPECT_EQ(t.w.beeps()[0], kBeep);
  EXPECT_EQ(t.w.beeps()[1], kBeep);
  ASSERT_EQ(t.w.snaps.size(), 15u);
  EXPECT_EQ(CursorLine(t.w.snaps[2]), 5) << "back on the date";
  EXPECT_EQ(CursorLine(t.w.snaps[14]), 9) << "back on the amount";
  EXPECT_EQ(t.w.ctx().REQUEST_MODE, kRequestChange);
  EXPECT_EQ(t.w.FileInOrder(), t.w.ModelRecords());
}

TEST(UpdchgesForm, NegativeAmountsAreAccepted) {
  Charges t;
  t.Select(2);
  t.w.Push({kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter});  // to the amount
  t.w.Retype("12.5-");                                     // the sign completes the field
  t.Call(kRequestChange);
  EXPECT_EQ(t.w.keys.overrun(), 0);
  EXPECT_EQ(t.w.ctx().REQUEST_MODE, kRequestDone);
  t.w.model[2].r.AMOUNT = -12.5;
  EXPECT_EQ(t.w.FileInOrder(), t.w.ModelRecords());
}

TEST(UpdchgesForm, CtrlEnterOnANewChargeRunsEveryHandlerInOrder) {
  Charges t;
  t.w.Push({kKeyCtrlEnter});  // on the date: the number is blank, so
  t.w.Push({kKeyEnter});      // the customer table opens: the first one
  t.w.Push({kKeyEnter});      // then the description table: the first one
  t.w.Retype("12.5");         // the amount 0 was refused: type one
  t.w.Push({kKeyEnter});      // and the record is written
  t.Call(kRequestAdd);
  EXPECT_EQ(t.w.keys.overrun(), 0);
  EXPECT_EQ(t.w.ctx().REQUEST_MODE, kRequestDone);
  ASSERT_EQ(t.w.snaps.size(), 9u);
  EXPECT_TRUE(t.w.snaps[1].Shows("CUSTOMER 0"));  // the customer table
  EXPECT_FALSE(t.w.snaps[1].Shows("ITEM 0"));
  EXPECT_TRUE(t.w.snaps[2].Shows("ITEM 0"));  // the description table
  EXPECT_EQ(CursorLine(t.w.snaps[3]), 9);     // on the amount
  ASSERT_EQ(t.w.beeps().size(), 1u);

  RecRecord added = t.w.model[0].r;
  added.DATE = DayNumber(2026, 12, 22);
  added.REF = "";
  added.AMOUNT = 12.5;
  std::vector<RecRecord> in_file = t.w.FileInOrder();
  ASSERT_EQ(in_file.size(), 4u);
  EXPECT_EQ(in_file.back(), added);
}

TEST(UpdchgesForm, CtrlEnterWritesAtTheEndEvenWithoutALookupChoice) {
  Charges t;
  t.Select(1);
  t.w.Push({kKeyEnter});
  t.w.Retype(t.w.model[2].r.CUSNO.view());  // another existing customer
  t.w.Push({kKeyEnter});
  t.w.Retype("CHANGED");
  t.w.Push({kKeyCtrlEnter});  // from the reference on
  t.w.Push({kKeyEsc});        // the description table left without a choice
  t.Call(kRequestChange);
  EXPECT_EQ(t.w.keys.overrun(), 0);
  EXPECT_EQ(t.w.ctx().REQUEST_MODE, kRequestDone);
  // The number changes, the stored account name stays.
  RecRecord& r = t.w.model[1].r;
  r.CUSNO = t.w.model[2].r.CUSNO;
  r.REF = "CHANGED";
  EXPECT_EQ(t.w.FileInOrder(), t.w.ModelRecords());
}

TEST(UpdchgesForm, CtrlEnterKeepsADateOfAnotherCentury) {
  Charges t;
  t.Select(0);
  t.w.ctx().REC.DATE = DayNumber(1925, 12, 22);  // shown as 12/22/25; typed, 2025
  t.w.ctx().files.REC().Put();
  t.w.model[0].r.DATE = t.w.ctx().REC.DATE;
  t.w.Push({kKeyCtrlEnter, kKeyEnter});  // every check; the description kept
  t.Call(kRequestChange);
  EXPECT_EQ(t.w.keys.overrun(), 0);
  EXPECT_EQ(t.w.ctx().REQUEST_MODE, kRequestDone);
  EXPECT_EQ(t.w.FileInOrder(), t.w.ModelRecords());
}

TEST(UpdchgesForm, DeleteOnlyOnEnterOrCtrlEnter) {
  for (int confirm : {kKeyEnter, kKeyCtrlEnter}) {
    SCOPED_TRACE(confirm);
    Charges t;
    t.Select(1);
    t.w.Push({'x', kKeyTab, kKeyUp, kKeyEsc});  // beep, beep, ask again, cancel
    t.Call(kRequestDelete);
    EXPECT_EQ(t.w.ctx().REQUEST_MODE, kRequestDelete);
    EXPECT_EQ(t.w.beeps().size(), 2u);
    ASSERT_EQ(t.w.snaps.size(), 4u);
    for (const Snapshot& s : t.w.snaps) {
      EXPECT_EQ(ChargeMessage(s), "    Press Enter to Delete     ");
    }
    // The record is shown, not edited.
    const Snapshot& s = t.w.snaps[0];
    EXPECT_EQ(s.Text(s.window_row + 6, s.window_col + 13, 8), t.w.model[1].r.REF.view());
    EXPECT_EQ(t.w.FileInOrder(), t.w.ModelRecords());

    t.Select(1);
    t.w.Push({confirm});
    t.Call(kRequestDelete);
    EXPECT_EQ(t.w.keys.overrun(), 0);
    EXPECT_EQ(t.w.ctx().REQUEST_MODE, kRequestDone);
    t.w.RemoveFromModel(t.w.model[1].recno);
    EXPECT_EQ(t.w.FileInOrder(), t.w.ModelRecords());
  }
}

TEST(UpdchgesForm, LeavingTheDescriptionTableWithoutAChoiceGoesBackToTheReference) {
  Charges t;
  t.Select(0);
  t.w.Push({kKeyEnter, kKeyEnter, kKeyEnter});  // date, number, reference
  t.w.Push({kKeyEsc});                          // no description chosen
  t.w.Push({kKeyCtrlEsc});
  t.Call(kRequestChange);
  ASSERT_EQ(t.w.snaps.size(), 5u);
  EXPECT_EQ(CursorLine(t.w.snaps[4]), 7);
}

// --- the uniqueness check ------------------------------------------------------

TEST(UniqueCheck, DuplicateRefusedAndTheMessageClearedAtTheNextField) {
  World w;
  table_test::AddTestCustomers(w, 3);
  w.ctx().REQUEST_MODE = kRequestAdd;
  w.ctx().files.CUS().Clear();
  w.Type("K01");
  w.Push({kKeyEnter});  // taken
  w.Retype("K09");
  w.Push({kKeyEnter});  // free: on to the name
  w.Type("N01");
  w.Push({kKeyEnter});  // taken
  w.Retype("NEW NAME");
  w.Push({kKeyEnter});  // written
  table_test::RunTestCustomerForm(w.ctx());
  EXPECT_EQ(w.keys.overrun(), 0);
  EXPECT_EQ(w.ctx().REQUEST_MODE, kRequestDone);
  ASSERT_EQ(w.snaps.size(), 23u);
  EXPECT_EQ(table_test::TestCustomerMessage(w.snaps[4]), "    DUPLICATE NOT ALLOWED     ");
  EXPECT_EQ(table_test::TestCustomerMessage(w.snaps[9]), "     Record will be Added     ");
  EXPECT_EQ(table_test::TestCustomerMessage(w.snaps[13]), "    DUPLICATE NOT ALLOWED     ");
  EXPECT_EQ(w.beeps().size(), 2u);
  EXPECT_EQ(w.CustomerName("K09"), "NEW NAME");
}

TEST(UniqueCheck, BlankIsRefused) {
  World w;
  w.ctx().REQUEST_MODE = kRequestAdd;
  w.ctx().files.CUS().Clear();
  w.Push({kKeyEnter, kKeyCtrlEsc});
  table_test::RunTestCustomerForm(w.ctx());
  EXPECT_EQ(w.beeps().size(), 1u);
  EXPECT_EQ(w.ctx().REQUEST_MODE, kRequestAdd);
}

TEST(UniqueCheck, ChangeFindsTheRecordItselfAndRewritesIt) {
  World w;
  table_test::AddTestCustomers(w, 3);
  // Change K01: keep its number, try the name of K02, then a new one.
  w.ctx().CUS.CUSNO = "K01";
  w.ctx().files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
  ASSERT_EQ(w.ctx().files.ErrorCode(), 0);
  w.ctx().REQUEST_MODE = kRequestChange;
  w.Push({kKeyEnter});  // its own number: accepted
  w.Retype("N02");
  w.Push({kKeyEnter});  // another's name: refused, and K01 current again
  w.Retype("RENAMED");
  w.Push({kKeyEnter});  // rewritten
  table_test::RunTestCustomerForm(w.ctx());
  EXPECT_EQ(w.keys.overrun(), 0);
  EXPECT_EQ(w.ctx().REQUEST_MODE, kRequestDone);
  EXPECT_EQ(w.beeps().size(), 1u);
  EXPECT_EQ(w.CustomerName("K00"), "N00");
  EXPECT_EQ(w.CustomerName("K01"), "RENAMED");
  EXPECT_EQ(w.CustomerName("K02"), "N02");
}

// --- a failed write --------------------------------------------------------------

// Adds a description that is there already through a form that does not
// check: the file refuses it with code 40. `answer` goes to the stop box.
void AddDuplicateDescription(World& w, int answer) {
  w.AddDescription("SERVICE CALL");
  w.ctx().REQUEST_MODE = kRequestAdd;
  w.ctx().files.DES().Clear();
  w.Type("SERVICE CALL");
  w.Push({kKeyEnter, answer});
  table_test::RunTestDescriptionForm(w.ctx());
}

TEST(WriteStep, FailedWriteShowsTheErrorAndCountsAsWritten) {
  World w;
  AddDuplicateDescription(w, kKeyEnter);  // continue
  EXPECT_EQ(w.keys.overrun(), 0);
  ASSERT_EQ(w.snaps.size(), 14u);
  const Snapshot& box = w.snaps[13];
  EXPECT_EQ(box.Find("Program Stop").first, 10);
  EXPECT_EQ(box.Find("'CREATES DUPLICATE KEY'").first, 13);
  EXPECT_TRUE(box.Shows("Press Esc to quit program, Enter to continue"));
  EXPECT_EQ(w.ctx().REQUEST_MODE, kRequestDone);
  EXPECT_EQ(w.Descriptions(), std::vector<std::string>{"SERVICE CALL"});
}

TEST(WriteStep, EscInTheStopBoxEndsTheProgram) {
  World w;
  try {
    AddDuplicateDescription(w, kKeyEsc);
    ADD_FAILURE() << "the program went on";
  } catch (const testing::ProgramExited& e) {
    EXPECT_EQ(e.status, 0);
  }
}

}  // namespace
}  // namespace tolva
