// Payment entries through their table and form.
#include <gtest/gtest.h>

#include "maintenance/instance_fixture.h"
#include "maintenance/maintenance.h"
#include "screen/picture.h"

namespace tolva::testing {
namespace {

using PaymentsTest = InstanceTest;

// An unknown customer number opens the customer table on the nearest
// number; the account chosen there fills the number and the name.
TEST_F(PaymentsTest, CustomerPickedAfterAnUnknownNumber) {
  AddCustomer("00010", "ALPHA CO");
  AddCustomer("00020", "BETA LTD");
  AddDescription("CHECK");
  std::string picked, row;
  uint8_t bar = 0;
  keys.on_key = [&](int key) {
    if (key == kKeyEnter && picked.empty() && WindowText(2, 17, 9) == "CUSTOMERS") {
      picked = WindowText(5, 5, 8);  // line 2 of the customer table
      bar = WindowAttr(5, 4);
    }
    if (key == kKeyEsc) row = WindowText(5, 4, 67);
  };
  keys.Push(kKeyEnter);  // today's date
  keys.Type("00015");
  keys.Push({kKeyEnter, kKeyEnter});  // 00020 chosen
  keys.Push(kKeyEnter);               // CHECK chosen
  keys.Push(kKeyCtrlHome);
  keys.Type("50");
  keys.Push({kKeyEnter, kKeyEsc});
  PAYMTS(ctx);

  EXPECT_EQ(picked, "00020 BE");
  EXPECT_EQ(bar, 0x07);  // the bar, reversed from black on white
  auto all = ReadAll(FileId::PAY, KeyId::PAY_PYACCTNDX, ctx.PAY);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].CUSNO, "00020");
  EXPECT_EQ(all[0].PMTACCT, "BETA LTD");
  EXPECT_EQ(all[0].DESC, "CHECK");
  EXPECT_EQ(all[0].PMTAMT, 50.0);
  EXPECT_EQ(all[0].DATE, ctx.screen.Today());
  EXPECT_EQ(row, "00020 " + FormatDate(ctx.screen.Today()) + " " + Str<25>("BETA LTD").str() + " " +
                     Str<14>("CHECK").str() + "      50.00 ");
}

TEST_F(PaymentsTest, AmountZeroRefused) {
  AddCustomer("00010", "ALPHA CO");
  AddDescription("CHECK");
  keys.Push(kKeyEnter);
  keys.Type("00010");
  keys.Push({kKeyEnter, kKeyEnter, kKeyEnter});  // amount 0 refused
  keys.Push(kKeyCtrlEsc);
  ctx.PAY = PayRecord{};
  ctx.REQUEST_MODE = kRequestAdd;
  UPDPMTS(ctx);

  EXPECT_EQ(beeps().size(), 1u);
  EXPECT_EQ(ctx.REQUEST_MODE, kRequestAdd);
  EXPECT_EQ(ctx.files.PAY().Records(), 0);
}

}  // namespace
}  // namespace tolva::testing
