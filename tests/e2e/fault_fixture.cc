#include "tests/e2e/fault_fixture.h"

#include <cstdio>
#include <fstream>

#include "tests/e2e/data_check.h"

namespace tolva::e2e {
namespace {

constexpr char kEarlierReport[] = "an earlier report\n";

}  // namespace

std::string CusNo(int i) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%05d", i);
  return buf;
}

std::string CusName(int i) { return "CUSTOMER " + CusNo(i); }

void FaultTest::NewDir() {
  scratch_.reset();
  scratch_ = std::make_unique<testing::ScratchDir>();
  ASSERT_FALSE(dir().empty());
}

void FaultTest::SeedBasic(int customers, int charges) {
  Seed(dir(), [&](Store& s) {
    for (int i = 1; i <= customers; ++i) AddCustomer(s, CusNo(i), CusName(i));
    AddDescription(s, "SALE");
    for (int i = 0; i < charges; ++i) {
      int c = 1 + i % customers;
      AddCharge(s, testing::Item(CusNo(c), 80000 + i % 900, 10 + i % 50, "OLD", "SALE",
                                 CusName(c)));
    }
    AddPayment(s, testing::Payment(CusNo(1), 80950, 5, "SALE", CusName(1)));
  });
}

void FaultTest::WriteEarlierReport() {
  std::ofstream(Path("TOLVA.ERR"), std::ios::trunc) << kEarlierReport;
}

void FaultTest::ExpectReportAppended(const std::string& text) {
  const std::string report = ReadFileBytes(Path("TOLVA.ERR"));
  EXPECT_EQ(report.rfind(kEarlierReport, 0), 0u) << report;
  EXPECT_NE(report.find("Program Halt", sizeof kEarlierReport - 1), std::string::npos) << report;
  EXPECT_NE(report.find(text), std::string::npos) << report;
}

void FaultTest::ExpectHalt(TolvaApp& app, const std::vector<std::string>& texts) {
  ASSERT_TRUE(app->WaitForText("Program Halt", 15000)) << app->Capture();
  const std::string screen = app->Capture();
  for (const std::string& text : texts) {
    EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
  }
  app->SendKey("Enter");
  EXPECT_EQ(app.Finish(), 255) << app->Capture();
}

}  // namespace tolva::e2e
