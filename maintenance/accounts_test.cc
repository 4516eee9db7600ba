// Customer accounts through their table and form, typed as an operator
// would.
#include <gtest/gtest.h>

#include "maintenance/instance_fixture.h"
#include "maintenance/maintenance.h"

namespace tolva::testing {
namespace {

using AccountsTest = InstanceTest;

TEST_F(AccountsTest, FirstAccountAddedFromTheEmptyTable) {
  std::string row;
  keys.on_key = [&](int key) {
    if (key == kKeyEsc) row = WindowText(4, 5, 31);
  };
  keys.Type("00010");
  keys.Push(kKeyEnter);
  keys.Type("alpha co");
  keys.Push(kKeyEnter);
  keys.Type("1 Main St");
  keys.Push({kKeyEnter, kKeyEnter});
  keys.Type("5551234567");
  keys.Push({kKeyEnter, kKeyEnter, kKeyEnter});  // contacts, then "Y" chosen
  keys.Push(kKeyEsc);
  MMACTS(ctx);

  auto all = ReadAll(FileId::CUS, KeyId::CUS_CUSNAMNDX, ctx.CUS);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].CUSNO, "00010");
  EXPECT_EQ(all[0].NAME, "alpha co");
  EXPECT_EQ(all[0].ADDR1, "1 Main St");
  EXPECT_EQ(all[0].PHONE, 5551234567);
  EXPECT_EQ(all[0].LABELS, "Y");
  EXPECT_EQ(all[0].INTEREST, "N");
  EXPECT_EQ(row, "00010 alpha co                 ");
  EXPECT_EQ(ctx.REQUEST_MODE, 0);
}

TEST_F(AccountsTest, DuplicateNumberRefusedThenCorrected) {
  AddCustomer("00010", "ALPHA CO");
  std::string refused, later;
  keys.on_key = [&](int key) {
    if (key == kKeyCtrlHome) refused = WindowText(3, 13, 30);
    if (key == kKeyCtrlEnter) later = WindowText(3, 13, 30);
  };
  keys.Type("00010");
  keys.Push({kKeyEnter, kKeyCtrlHome});
  keys.Type(" a1");
  keys.Push(kKeyEnter);
  keys.Type("BETA LTD");
  keys.Push(kKeyEnter);
  // Ctrl-Enter before the labels were chosen: refused there; then "N".
  keys.Push({kKeyCtrlEnter, kKeyRight, kKeyEnter});
  ctx.CUS = CusRecord{};
  ctx.REQUEST_MODE = kRequestAdd;
  UPDACCTS(ctx);

  EXPECT_EQ(refused, "    DUPLICATE NOT ALLOWED     ");
  EXPECT_EQ(later, "     Record will be Added     ");
  EXPECT_EQ(beeps().size(), 2u);  // the duplicate, the missing labels choice
  EXPECT_EQ(ctx.REQUEST_MODE, 0);
  auto all = ReadAll(FileId::CUS, KeyId::CUS_CUSNAMNDX, ctx.CUS);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].CUSNO.view(), "A1   ");
  EXPECT_EQ(all[1].NAME, "BETA LTD");
  EXPECT_EQ(all[1].LABELS, "N");
  // The re-read after the refused duplicate cleared the buffer, and the
  // interest flag has no field on the form to bring it back.
  EXPECT_EQ(all[1].INTEREST, "");
}

TEST_F(AccountsTest, ChangeKeepsItsOwnNumberAndNameButNotAnothers) {
  AddCustomer("00010", "ALPHA CO");
  AddCustomer("00020", "BETA LTD");
  ctx.CUS.CUSNO = "00020";
  ctx.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
  keys.Push(kKeyEnter);  // own number accepted
  keys.Push(kKeyCtrlHome);
  keys.Type("ALPHA CO");
  keys.Push({kKeyEnter, kKeyCtrlHome});  // another's name refused
  keys.Type("BETA LIMITED");
  keys.Push(kKeyCtrlEnter);
  ctx.REQUEST_MODE = kRequestChange;
  UPDACCTS(ctx);

  EXPECT_EQ(beeps().size(), 1u);
  auto all = ReadAll(FileId::CUS, KeyId::CUS_CUSNAMNDX, ctx.CUS);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].NAME, "ALPHA CO");
  EXPECT_EQ(all[1].NAME, "BETA LIMITED");
  EXPECT_EQ(all[1].LABELS, "Y");
  // The interest flag, not on the form, is written back as it was stored.
  EXPECT_EQ(all[1].INTEREST, "");
}

}  // namespace
}  // namespace tolva::testing
