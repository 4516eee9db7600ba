// What the fault tests of the real program share: a fresh data directory
// per case, seeded customers, and the checks of the fatal error report (the
// box on screen, the exit status, the diagnostic file).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"
#include "tests/e2e/tolva_app.h"

namespace tolva::e2e {

// Customer i: number "0000i" (five digits) and name "CUSTOMER 0000i".
std::string CusNo(int i);
std::string CusName(int i);

// A small file system (tmpfs) mounted for the object's life, so that a test
// can fill it up. Needs the right to mount: ok() is false where there is
// none.
class SmallDisk {
 public:
  explicit SmallDisk(uintmax_t kilobytes);
  ~SmallDisk();
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }

 private:
  testing::ScratchDir folder_;  // the mount point
  std::string path_ = folder_.path();
  bool ok_ = false;
};

// The numbers n of the charges that the charges table shows as whole rows
// for charge n as the tests enter it: customer n, reference "Rn", SALE and
// the amount `amount_of(n)`. A row that a window covers, or that was caught
// half redrawn, does not count; the form's own fields never do.
std::set<int> RefsShown(const std::string& screen, std::string (*amount_of)(int));

class FaultTest : public ::testing::Test {
 public:
  FaultTest() { NewDir(); }

  const std::string& dir() const { return disk_ ? disk_->path() : scratch_->path().native(); }
  std::string Path(const std::string& name) const { return dir() + "/" + name; }
  // Replaces the directory by a fresh empty one.
  void NewDir();
  // Moves the files of the directory onto a small disk with about `free_kb`
  // kilobytes left, which becomes the directory. False (nothing moved) when
  // no disk can be mounted here.
  bool MoveToSmallDisk(int free_kb);
  // Customers 1..customers, the description "SALE", `charges` charges dated
  // before today spread over the customers, and one payment of customer 1.
  void SeedBasic(int customers, int charges);
  // Customers 1..customers with a few charges and credits each, and a
  // payment for about every third one (some below the minimum of 1 that
  // stays waiting); the same files for the same seed.
  void SeedLedger(int customers, unsigned seed);
  // Starts TOLVA.ERR with a line of an earlier run, so that a test can see
  // that the report is appended to it.
  void WriteEarlierReport();
  // TOLVA.ERR holds the earlier line and then a report with `text`.
  void ExpectReportAppended(const std::string& text);
  // Every file of the directory but TOLVA.ERR and TOLVA.LCK holds the bytes
  // it held in `before`, and no other file came or went.
  void ExpectFilesAsBefore(const DirBytes& before);
  // The "Program Halt" box is up with every one of `texts`; a key ends the
  // program with status 255.
  void ExpectHalt(TolvaApp& app, const std::vector<std::string>& texts);

 private:
  std::unique_ptr<testing::ScratchDir> scratch_;
  std::unique_ptr<SmallDisk> disk_;
};

}  // namespace tolva::e2e
