// Charges by account: the customer-number locator over 00010 to 00099.
#include <gtest/gtest.h>

#include "accounts/accounts.h"
#include "maintenance/instance_fixture.h"
#include "screen/picture.h"

namespace tolva::testing {
namespace {

class ChargesByAccountTest : public InstanceTest {
 protected:
  // Two transactions for each customer 00010 .. 00099, the later date
  // added first.
  void SetUp() override {
    for (int n = 10; n <= 99; ++n) {
      std::string cusno = "000" + std::to_string(n);
      AddItems(ctx, {Item(cusno, kLate, n + 0.5, "R2", "SERVICE", "CUSTOMER " + cusno),
                     Item(cusno, kEarly, n, "R1", "SALE", "CUSTOMER " + cusno)});
    }
  }
  // The list line the bar is on (0 if none) and the record text it shows.
  std::string BarRow() {
    for (int line = 1; line <= 18; ++line) {
      if (WindowAttr(4 + line, 4) == 0x07) {
        return std::to_string(line) + ":" + WindowText(4 + line, 4, 14) + "|" +
               WindowText(4 + line, 36, 8);
      }
    }
    return "no bar";
  }
  static constexpr int32_t kEarly = 33000;
  static constexpr int32_t kLate = 33005;
};

TEST_F(ChargesByAccountTest, LocatorCases) {
  std::vector<std::string> seen;  // bar and locator as each key is taken
  keys.on_key = [&](int) { seen.push_back(BarRow() + "|" + WindowText(2, 4, 5)); };
  keys.Type("002");         // 0, 0 then 2
  keys.Push(kKeyCtrlPgUp);  // any other key empties the locator
  keys.Type("000507");      // a sixth character is dropped
  keys.Push(kKeyEsc);
  CHGACCT(ctx);

  const std::string early = FormatDate(kEarly), late = FormatDate(kLate);
  ASSERT_EQ(seen.size(), 11u);
  EXPECT_EQ(seen[0], "1:00010 CUSTOMER|" + early + "|     ");
  EXPECT_EQ(seen[2], "1:00010 CUSTOMER|" + early + "|00   ");
  // No number is as high as 002 followed by blanks: the last transaction.
  EXPECT_EQ(seen[3], "18:00099 CUSTOMER|" + late + "|002  ");
  EXPECT_EQ(seen[4], "1:00010 CUSTOMER|" + early + "|     ");
  EXPECT_EQ(seen[9], "1:00050 CUSTOMER|" + early + "|00050");
  EXPECT_EQ(seen[10], "1:00050 CUSTOMER|" + early + "|00050");
}

// The row layout and the heading line as the operator sees them.
TEST_F(ChargesByAccountTest, Columns) {
  std::string heading, line;
  keys.on_key = [&](int) {
    heading = WindowText(3, 4, 74);
    line = WindowText(5, 4, 75);
  };
  keys.Push(kKeyEsc);
  CHGACCT(ctx);
  EXPECT_EQ(heading, "NO.   NAME                        DATE   REF      DESC              AMOUNT");
  EXPECT_EQ(line, "00010 " + Str<25>("CUSTOMER 00010").str() + " " + FormatDate(kEarly) +
                      " R1       " + Str<14>("SALE").str() + "     10.00 ");
}

}  // namespace
}  // namespace tolva::testing
