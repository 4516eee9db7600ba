// Company formats through their table and form.
#include <gtest/gtest.h>

#include "maintenance/instance_fixture.h"
#include "maintenance/maintenance.h"

namespace tolva::testing {
namespace {

using FormatsTest = InstanceTest;

// Ctrl-Enter takes the rest of the form as it stands; a number already
// used is refused.
TEST_F(FormatsTest, FormatAddedAndNumberUnique) {
  std::string row;
  keys.on_key = [&](int key) {
    if (key == kKeyIns) row = WindowText(4, 3, 43);
  };
  keys.Type("1");
  keys.Push(kKeyEnter);
  keys.Type("Standard");
  keys.Push(kKeyEnter);
  keys.Type("ACME SUPPLY");
  keys.Push({kKeyCtrlEnter, kKeyIns});
  keys.Type("1");
  keys.Push({kKeyCtrlEnter, kKeyCtrlEsc, kKeyEsc});
  CONAMTABL(ctx);

  EXPECT_EQ(row, "1  ACME SUPPLY" + std::string(29, ' '));
  EXPECT_EQ(beeps().size(), 1u);
  auto all = ReadAll(FileId::CON, KeyId::CON_CONAM, ctx.CON);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].CONO.view(), "1 ");
  EXPECT_EQ(all[0].FORMDSC, "Standard");
  EXPECT_EQ(all[0].NAME, "ACME SUPPLY");
  EXPECT_TRUE(all[0].TOPCOMNT.blank());
}

}  // namespace
}  // namespace tolva::testing
