// What the fault tests of the real program share: a fresh data directory
// per case, seeded customers, and the checks of the fatal error report (the
// box on screen, the exit status, the diagnostic file).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "accounts/posting_fixture.h"
#include "tests/e2e/tolva_app.h"

namespace tolva::e2e {

// Customer i: number "0000i" (five digits) and name "CUSTOMER 0000i".
std::string CusNo(int i);
std::string CusName(int i);

class FaultTest : public ::testing::Test {
 public:
  FaultTest() { NewDir(); }

  const std::string& dir() const { return scratch_->path(); }
  std::string Path(const std::string& name) const { return dir() + "/" + name; }
  // Replaces the directory by a fresh empty one.
  void NewDir();
  // Customers 1..customers, the description "SALE", `charges` charges dated
  // before today spread over the customers, and one payment of customer 1.
  void SeedBasic(int customers, int charges);
  // Starts TOLVA.ERR with a line of an earlier run, so that a test can see
  // that the report is appended to it.
  void WriteEarlierReport();
  // TOLVA.ERR holds the earlier line and then a report with `text`.
  void ExpectReportAppended(const std::string& text);
  // The "Program Halt" box is up with every one of `texts`; a key ends the
  // program with status 255.
  void ExpectHalt(TolvaApp& app, const std::vector<std::string>& texts);

 private:
  std::unique_ptr<testing::ScratchDir> scratch_;
};

}  // namespace tolva::e2e
