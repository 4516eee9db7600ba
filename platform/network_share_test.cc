#include "platform/network_share.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

// The file systems that share a folder between machines, by the numbers
// statfs gives them; local ones (ext4, tmpfs, btrfs, xfs) are not shares.
TEST(NetworkShareTest, NetworkFileSystemsAreToldFromLocalOnes) {
  struct Case {
    long magic;
    const char* kind;
  } cases[] = {
      {0x6969, "NFS"},       {0x517B, "SMB"},          {static_cast<long>(0xFF534D42), "CIFS"},
      {static_cast<long>(0xFE534D42), "SMB2"},          {0xEF53, ""},
      {0x01021994, ""},      {static_cast<long>(0x9123683E), ""}, {0x58465342, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NetworkShareOfMagic(c.magic), c.kind) << c.magic;
  EXPECT_EQ(NetworkShareOf("."), "") << "the tests run on a local disk";
  EXPECT_EQ(NetworkShareLine("NFS", "/mnt/books"),
            "TOL-VA cannot work in a folder on a network share (NFS): its locks do not hold "
            "between machines: /mnt/books");
}

}  // namespace
}  // namespace tolva
