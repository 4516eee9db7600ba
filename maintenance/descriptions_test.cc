// Descriptions through their table and form.
#include <gtest/gtest.h>

#include "maintenance/instance_fixture.h"
#include "maintenance/maintenance.h"

namespace tolva::testing {
namespace {

using DescriptionsTest = InstanceTest;

// The empty table offers the form at once; leading blanks are dropped, so
// the same text typed again without them is a duplicate.
TEST_F(DescriptionsTest, AddedLeftJustifiedAndUnique) {
  std::string row, refused;
  keys.on_key = [&](int key) {
    if (key == kKeyIns) row = WindowText(4, 8, 14);
    if (key == kKeyEsc && refused.empty()) refused = WindowText(3, 7, 30);
  };
  keys.Type("  SERVICE");
  keys.Push({kKeyEnter, kKeyIns});
  keys.Type("SERVICE");
  keys.Push({kKeyEnter, kKeyEsc});  // refused; Esc on the unchanged field cancels
  keys.Push(kKeyEsc);
  DESCRFIL(ctx);

  EXPECT_EQ(row, "SERVICE       ");
  EXPECT_EQ(refused, "    DUPLICATE NOT ALLOWED     ");
  auto all = ReadAll(FileId::DES, KeyId::DES_DESCNDX, ctx.DES);
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].DSCRPT, "SERVICE");
}

}  // namespace
}  // namespace tolva::testing
