/*
 * Checks CommandPrinter against real programs such as tee, false, ls and sleep, and a small shell
 * script. Two of the tests go through MakePrinter, the others construct the printer directly. They
 * pass bytes with Write, finish with EndRun, and compare the file the command produced or the
 * reason text. EndRun waits for the command to exit, so a file read after it is complete.
 */
#include "printers/printer_command.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "printers/printer_factory.h"
#include "testing/scratch_dir.h"

namespace tolva {
namespace {

using testing::ReadWholeFile;
using testing::ScratchDir;

namespace fs = std::filesystem;

class PrinterCommandTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_.Path(name); }
  ScratchDir dir_;
};

TEST_F(PrinterCommandTest, EachRunGoesToTheCommandsInput) {
  std::string out = Path("out");
  // With -a the second run's new tee process adds to the file, so the last check sees both runs.
  auto printer = MakePrinter(("|tee -a " + out).c_str());
  std::string reason;
  EXPECT_TRUE(printer->Write("page one\n\r", &reason)) << reason;
  EXPECT_TRUE(printer->Write("page two\n\r", &reason)) << reason;
  EXPECT_TRUE(printer->EndRun(&reason)) << reason;
  EXPECT_EQ(ReadWholeFile(out), "page one\n\rpage two\n\r");
  EXPECT_TRUE(printer->Write("again\n\r", &reason)) << reason;
  EXPECT_TRUE(printer->EndRun(&reason)) << reason;
  EXPECT_EQ(ReadWholeFile(out), "page one\n\rpage two\n\ragain\n\r");
}

TEST_F(PrinterCommandTest, NoShellExpandsTheCommandLine) {
  auto printer = MakePrinter(("|tee " + Path("$HOME*")).c_str());
  std::string reason;
  EXPECT_TRUE(printer->Write("x", &reason)) << reason;
  EXPECT_TRUE(printer->EndRun(&reason)) << reason;
  EXPECT_EQ(ReadWholeFile(Path("$HOME*")), "x");
}

TEST_F(PrinterCommandTest, ReportsACommandThatFails) {
  CommandPrinter printer({"false"});
  std::string reason;
  // `false` may already be gone when the bytes arrive; either way the run
  // ends with its exit status.
  if (!printer.Write("lost\n", &reason)) {
    EXPECT_EQ(reason, "'false' ended with exit status 1");
  }
  // EndRun fails on both paths: it reports the end that Write already met, or reaps the command
  // itself.
  EXPECT_FALSE(printer.EndRun(&reason));
  EXPECT_EQ(reason, "'false' ended with exit status 1");
}

TEST_F(PrinterCommandTest, QuotesTheLastLineTheCommandWrote) {
  CommandPrinter printer({"ls", Path("no-such-file")});
  std::string reason;
  printer.Write("x", &reason);
  EXPECT_FALSE(printer.EndRun(&reason));
  // rfind with position 0 tests for a prefix; the rest of the message contains the scratch path.
  EXPECT_EQ(reason.rfind("'ls' ended with exit status 2: ls: cannot access", 0), 0u)
      << reason;
}

TEST_F(PrinterCommandTest, ReportsACommandThatCannotStart) {
  CommandPrinter printer({"tolva-no-such-command", "-x"});
  std::string reason;
  EXPECT_FALSE(printer.Write("x", &reason));
  EXPECT_EQ(reason, "cannot start 'tolva-no-such-command': No such file or directory");
  EXPECT_TRUE(printer.EndRun(&reason));
  CommandPrinter empty({});
  EXPECT_FALSE(empty.Write("x", &reason));
  EXPECT_EQ(reason, "no printer command given");
}

TEST_F(PrinterCommandTest, ACommandThatNeverReadsDoesNotHang) {
  CommandPrinter printer({"sleep", "10"}, /*timeout_ms=*/100);
  std::string reason;
  // 300000 bytes are more than a Linux pipe holds by default (65536), so the write stalls until
  // the 100 ms run out. EndRun then waits as long again before it kills sleep.
  EXPECT_FALSE(printer.Write(std::string(300000, 'x'), &reason));
  EXPECT_EQ(reason, "printer not responding");
  EXPECT_FALSE(printer.EndRun(&reason));
  EXPECT_EQ(reason, "'sleep' did not finish");
}

// A queue client that gives up half-way: the retry runs it again with the
// whole run, so the queue gets one complete job and nothing twice.
TEST_F(PrinterCommandTest, RetryAfterTheCommandEndedEarlyResendsTheRun) {
  std::string script = Path("flaky");
  // The temporary stream closes at the end of this statement; Linux refuses to run a file still
  // open for writing.
  std::ofstream(script) << "#!/bin/sh\n"
                        << "if [ ! -e " << Path("tried") << " ]; then\n"
                        << "  touch " << Path("tried") << "; head -c 1 >/dev/null\n"
                        << "  echo 'queue full' >&2; exit 3\n"
                        << "fi\n"
                        << "exec cat >" << Path("job") << "\n";
  fs::permissions(script, fs::perms::owner_all);
  CommandPrinter printer({script});
  std::string reason;
  std::string first = "header\n\r";
  std::string body(300000, 'b');
  ASSERT_TRUE(printer.Write(first, &reason)) << reason;
  ASSERT_FALSE(printer.Write(body, &reason));
  EXPECT_EQ(reason, "'" + script + "' ended with exit status 3: queue full");
  // The second start gets the 8 bytes of first out of run_, then the whole body, 300008 bytes in
  // all.
  ASSERT_TRUE(printer.Write(body, &reason)) << reason;
  ASSERT_TRUE(printer.EndRun(&reason)) << reason;
  EXPECT_TRUE(ReadWholeFile(Path("job")) == first + body);
}

}  // namespace
}  // namespace tolva
