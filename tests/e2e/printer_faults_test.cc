// The real program and a printer that fails: a destination whose directory
// is missing until the prompt is up, one given up with Esc, and one whose
// disk fills half-way through a printout. A printout that goes on must come
// out whole and nothing in it twice.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/e2e/data_check.h"
#include "tests/e2e/fault_fixture.h"

namespace tolva::e2e {
namespace {

namespace fs = std::filesystem;

// One print run of the payment listing from the payments menu.
struct PrintRun {
  std::string printer = {};               // TOLVA_PRINTER
  const char* answer = nullptr;           // the key for the device-error prompt, if one must come
  std::string reason = {};                // what the prompt must give as the reason
  std::function<void()> before_answer = {};  // what changes while the prompt is up
};

// True when the prompt came as expected (or none was expected) and the
// program went back to its menu and left with Quit.
bool Print(const std::string& dir, const PrintRun& run) {
  AppOptions options;
  options.env = {"TOLVA_PRINTER=" + run.printer};
  TolvaApp app(dir, options);
  bool ok = app.ToMainMenu() && app.Choose('p', 1, "List Payments");
  EXPECT_TRUE(ok) << app->Capture();
  app->SendKeys({"l", "Enter"});
  if (run.answer) {
    const bool prompted = app->WaitForText("Printer Error") &&
                          app->Capture().find("Cannot print on " + run.printer) != std::string::npos &&
                          app->Capture().find(run.reason) != std::string::npos;
    EXPECT_TRUE(prompted) << app->Capture();
    ok = ok && prompted;
    if (run.before_answer) run.before_answer();
    app->SendKey(run.answer);
  }
  // Done when the menu is back without the prompt.
  for (int i = 0; i < 750; ++i) {
    std::string screen = app->Capture();
    if (screen.find("Printer Error") == std::string::npos &&
        screen.find("List Payments") != std::string::npos) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  const bool prompt_gone = app->Capture().find("Printer Error") == std::string::npos;
  EXPECT_TRUE(prompt_gone) << app->Capture();
  app->SendKey("Escape");
  EXPECT_TRUE(app->WaitForText("Charges by Account")) << app->Capture();
  EXPECT_TRUE(app.Quit()) << app->Capture();
  return ok && prompt_gone;
}

// Files with `payments` payments to list, and the listing they print.
std::string SeedPaymentsAndPrintReference(FaultTest& t, int payments) {
  t.SeedBasic(/*customers=*/5, /*charges=*/3);
  Seed(t.dir(), [&](Store& s) {
    for (int i = 0; i < payments; ++i) {
      const int c = 1 + i % 5;
      AddPayment(s, testing::Payment(CusNo(c), TodayDayNumber() - 400 + i % 30, 10.5 + i, "CHECK", CusName(c)));
    }
  });
  EXPECT_TRUE(Print(t.dir(), {.printer = t.Path("reference.txt")}));
  const std::string reference = ReadFileBytes(t.Path("reference.txt"));
  EXPECT_NE(reference.find("PAYMENT LISTING"), std::string::npos) << reference;
  return reference;
}

TEST_F(FaultTest, PrinterThatFailsThenRecoversPrintsEverythingOnce) {
  const std::string reference = SeedPaymentsAndPrintReference(*this, 4);
  const Records before = ReadRecords(dir());

  // The directory appears while the prompt is up; Enter tries again.
  const std::string later = Path("later");
  EXPECT_TRUE(Print(dir(), {.printer = later + "/out.txt", .answer = "Enter",
                            .reason = "No such file or directory",
                            .before_answer = [&] { fs::create_directory(later); }}));
  EXPECT_EQ(ReadFileBytes(later + "/out.txt"), reference);

  // Esc gives the printout up: nothing is printed, and the next printout,
  // once the printer is there, is whole.
  const std::string never = Path("never");
  EXPECT_TRUE(Print(dir(), {.printer = never + "/out.txt", .answer = "Escape",
                            .reason = "No such file or directory"}));
  EXPECT_FALSE(fs::exists(never));
  fs::create_directory(never);
  EXPECT_TRUE(Print(dir(), {.printer = never + "/out.txt"}));
  EXPECT_EQ(ReadFileBytes(never + "/out.txt"), reference);
  EXPECT_TRUE(SameRecords(before, ReadRecords(dir())));
}

// A printer setting that is one of the data files, by its name, through a
// link or as a PDF, is shown as a printer that cannot be opened: the box
// names it, Esc gives the printout up, and the files are as they were.
TEST_F(FaultTest, APrinterThatIsADataFileIsShownAsOneThatCannotBeOpened) {
  SeedPaymentsAndPrintReference(*this, 2);
  const Records before = ReadRecords(dir());
  const std::string customers = ReadFileBytes(Path("CUSTMERS.DAT"));
  fs::create_symlink(Path("CUSTMERS.DAT"), Path("printer-link"));
  const struct {
    std::string printer;
    std::string file;
  } cases[] = {
      {"CUSTMERS.DAT", "CUSTMERS.DAT"},
      {Path("printer-link"), "CUSTMERS.DAT"},
      {"pdf:PAYMNTS.DAT-journal", "PAYMNTS.DAT-journal"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(Print(dir(), {.printer = c.printer, .answer = "Escape",
                              .reason = "that is the data file " + c.file}));
  EXPECT_TRUE(SameRecords(before, ReadRecords(dir())));
  EXPECT_EQ(ReadFileBytes(Path("CUSTMERS.DAT")), customers);
  EXPECT_FALSE(fs::exists(Path("PAYMNTS.DAT-journal")));
}

// The printer's disk fills up half-way through a printout; space is made
// while the prompt is up; Enter goes on from where the printout stopped.
TEST_F(FaultTest, PrinterWhoseDiskFillsMidwayGoesOnWhereItStopped) {
  SmallDisk disk(256);
  if (!disk.ok()) GTEST_SKIP() << "no right to mount a file system here";
  const std::string reference = SeedPaymentsAndPrintReference(*this, 1500);
  ASSERT_GT(reference.size(), 100000u);
  // Room for about half of the printout.
  const std::string filler = disk.path() + "/filler";
  std::ofstream(filler) << std::string(256 * 1024 - reference.size() / 2, 'x');
  EXPECT_TRUE(Print(dir(), {.printer = disk.path() + "/out.txt", .answer = "Enter",
                            .reason = "No space left on device",
                            .before_answer = [&] { fs::remove(filler); }}));
  const std::string printed = ReadFileBytes(disk.path() + "/out.txt");
  EXPECT_EQ(printed.size(), reference.size());
  EXPECT_TRUE(printed == reference) << "the printout differs from the one printed without a fault";
}

}  // namespace
}  // namespace tolva::e2e
