/*
 * Runs the generator into scratch directories, then opens the files afresh and checks what was
 * stored rather than what Generate reported. Generated writes and calls Read, which copies items,
 * payments and customers into a Contents through All and only counts the descriptions and formats.
 * The tests cover repeatability by seed, sizes and cross-references, and the refusal of a
 * directory in use.
 */
#include "tools/datagen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "testing/scratch_dir.h"
#include "tools/datagen_files.h"

namespace tolva::datagen {
namespace {

using tolva::testing::ScratchDir;

struct Contents {
  std::vector<RecRecord> items;
  std::vector<PayRecord> payments;
  std::vector<CusRecord> customers;
  int descriptions = 0;
  int formats = 0;
};

// The buffer must be the one in f that belongs to this file: Next refills it in place, and each
// pass copies it before the next record overwrites it. A nonzero error code ends the loop.
template <typename Rec>
std::vector<Rec> All(Files& f, FileId id, const Rec& buffer) {
  std::vector<Rec> out;
  RecordFile& file = f.store.file(id);
  file.SetRecordOrder();
  for (file.Next(); f.store.ErrorCode() == 0; file.Next()) out.push_back(buffer);
  return out;
}

Contents Read(const std::string& dir) {
  Files f(dir);
  Contents c;
  c.items = All(f, FileId::REC, f.REC);
  c.payments = All(f, FileId::PAY, f.PAY);
  c.customers = All(f, FileId::CUS, f.CUS);
  c.descriptions = f.store.DES().Records();
  c.formats = f.store.CON().Records();
  return c;
}

// Uses EXPECT_TRUE because the fatal ASSERT macros only work in functions returning void; after a
// failure the files are still read.
Contents Generated(const ScratchDir& dir, const std::string& name, int64_t items, uint64_t seed) {
  Counts counts;
  std::string error;
  EXPECT_TRUE(Generate({items, seed, dir.Path(name)}, &counts, &error)) << error;
  return Read(dir.Path(name));
}

TEST(DatagenTest, TheSameSeedGivesTheSameFilesAndAnotherSeedOthers) {
  ScratchDir dir;
  const Contents a = Generated(dir, "a", 3000, 7);
  const Contents b = Generated(dir, "b", 3000, 7);
  const Contents c = Generated(dir, "c", 3000, 8);
  EXPECT_EQ(a.items, b.items);
  EXPECT_EQ(a.payments, b.payments);
  EXPECT_EQ(a.customers, b.customers);
  EXPECT_NE(a.items, c.items);
}

TEST(DatagenTest, FilesHaveTheAskedSizeAndHangTogether) {
  ScratchDir dir;
  const Contents c = Generated(dir, "d", 5000, 3);
  ASSERT_EQ(c.items.size(), 5000u);
  EXPECT_EQ(c.payments.size(), 500u);
  EXPECT_EQ(c.customers.size(), 100u);
  // The 14 charge, 3 credit and 5 payment descriptions; a change to those lists must be matched
  // here.
  EXPECT_EQ(c.descriptions, 22);
  EXPECT_EQ(c.formats, 4);

  std::set<std::string> numbers, names;
  for (const CusRecord& cus : c.customers) {
    numbers.insert(cus.CUSNO.str());
    names.insert(cus.NAME.str());
  }
  EXPECT_EQ(names.size(), c.customers.size());
  int credits = 0;
  for (size_t i = 0; i < c.items.size(); ++i) {
    const RecRecord& r = c.items[i];
    EXPECT_TRUE(numbers.count(r.CUSNO.str())) << r.CUSNO.str();
    EXPECT_GE(r.DATE, FirstItemDay());
    EXPECT_LE(r.DATE, LastItemDay());
    if (i > 0) {
      EXPECT_GE(r.DATE, c.items[i - 1].DATE);  // entered in date order
    }
    EXPECT_NE(r.AMOUNT, 0);
    if (r.AMOUNT < 0) ++credits;
  }
  // One in thirty of 5000 is about 167, so the bounds leave wide room for chance.
  EXPECT_GT(credits, 50);
  EXPECT_LT(credits, 350);
  for (const PayRecord& p : c.payments) {
    EXPECT_TRUE(numbers.count(p.CUSNO.str()));
    EXPECT_GE(p.DATE, FirstPaymentDay());
    EXPECT_GE(p.PMTAMT, 1.0);  // all of them get posted
  }
}

TEST(DatagenTest, ADirectoryWithRecordsIsRefused) {
  ScratchDir dir;
  Counts counts;
  std::string error;
  ASSERT_TRUE(Generate({1000, 1, dir.Path("e")}, &counts, &error));
  EXPECT_FALSE(Generate({1000, 1, dir.Path("e")}, &counts, &error));
  EXPECT_NE(error.find("already holds records"), std::string::npos);
  // The refused second run must add nothing to the first run's 1000 items.
  EXPECT_EQ(Read(dir.Path("e")).items.size(), 1000u);
}

}  // namespace
}  // namespace tolva::datagen
