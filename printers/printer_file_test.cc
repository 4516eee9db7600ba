#include "printers/printer_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "printers/printer_factory.h"
#include "testing/scratch_dir.h"

namespace tolva {
namespace {

using testing::ReadWholeFile;
using testing::ScratchDir;

namespace fs = std::filesystem;

class PrinterFileTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return dir_.Path(name); }
  ScratchDir dir_;
};

// Runs the test in another directory and always comes back.
class InDirectory {
 public:
  explicit InDirectory(const fs::path& dir) : old_(fs::current_path()) {
    fs::current_path(dir);
  }
  ~InDirectory() { fs::current_path(old_); }

 private:
  fs::path old_;
};

TEST_F(PrinterFileTest, DefaultAppendsToPrinterTxtAcrossRuns) {
  InDirectory in_dir(dir_.path());
  std::ofstream(dir_.path() / "PRINTER.TXT") << "earlier\n";
  auto printer = MakePrinter(nullptr);
  EXPECT_EQ(printer->Name(), "PRINTER.TXT");
  std::string reason;
  EXPECT_TRUE(printer->Write("one\n\r", &reason));
  EXPECT_TRUE(printer->Write("two\n\r", &reason));
  EXPECT_TRUE(printer->EndRun(&reason));
  EXPECT_TRUE(printer->Write("three\n\r", &reason));
  EXPECT_TRUE(printer->EndRun(&reason));
  EXPECT_TRUE(printer->EndRun(&reason));  // a run without bytes
  EXPECT_EQ(ReadWholeFile("PRINTER.TXT"), "earlier\none\n\rtwo\n\rthree\n\r");
  EXPECT_EQ(MakePrinter("")->Name(), "PRINTER.TXT");
}

TEST_F(PrinterFileTest, PathIsAppendedToAndFoundAgainAfterRemoval) {
  std::string path = Path("out.prn");
  auto printer = MakePrinter(path.c_str());
  EXPECT_EQ(printer->Name(), path);
  std::string reason;
  EXPECT_TRUE(printer->Write("a", &reason));
  EXPECT_TRUE(printer->EndRun(&reason));
  EXPECT_EQ(ReadWholeFile(path), "a");
  fs::remove(path);
  EXPECT_TRUE(printer->Write("b", &reason));
  EXPECT_TRUE(printer->EndRun(&reason));
  EXPECT_EQ(ReadWholeFile(path), "b");
}

TEST_F(PrinterFileTest, ReportsTheSystemsReason) {
  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {"/dev/tolva-no-such-lp0", "No such file or directory"},
      {(dir_.path() / "missing-dir" / "out.prn").string(), "No such file or directory"},
      {"/dev/full", "No space left on device"},
      {dir_.path().string(), "Is a directory"},
  };
  for (const Case& c : cases) {
    FilePrinter printer(c.path);
    std::string reason;
    EXPECT_FALSE(printer.Write("x", &reason)) << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
    EXPECT_TRUE(printer.EndRun(&reason)) << c.path;
  }
  EXPECT_FALSE(fs::exists("/dev/tolva-no-such-lp0"));  // never created
}

// A device that stops taking bytes: a FIFO nobody reads for a while. The
// retry of the same bytes sends only what had not gone out.
TEST_F(PrinterFileTest, RetryAfterAStallPrintsNothingTwice) {
  std::string path = Path("lp");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FilePrinter printer(path, /*timeout_ms=*/100);
  std::string page(300000, 'x');
  for (size_t i = 0; i < page.size(); i += 61) page[i] = '\n';
  std::string reason;
  ASSERT_FALSE(printer.Write(page, &reason));
  EXPECT_EQ(reason, "printer not responding");

  std::string received;
  std::thread drain([&] {
    fcntl(reader, F_SETFL, 0);
    char buf[8192];
    ssize_t n;
    while ((n = read(reader, buf, sizeof buf)) > 0) received.append(buf, n);
  });
  bool retried = printer.Write(page, &reason);
  bool ended = printer.EndRun(&reason);
  drain.join();
  close(reader);
  EXPECT_TRUE(retried) << reason;
  EXPECT_TRUE(ended) << reason;
  EXPECT_EQ(received.size(), page.size());
  EXPECT_TRUE(received == page);
}

TEST_F(PrinterFileTest, AReaderThatWentAwayIsABrokenPipe) {
  std::string path = Path("fifo");
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
  int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FilePrinter printer(path);
  std::string reason;
  EXPECT_TRUE(printer.Write("a", &reason)) << reason;
  close(reader);
  EXPECT_FALSE(printer.Write("b", &reason));  // and the test lives on
  EXPECT_EQ(reason, "Broken pipe");
}

// A regular file gets what is held when enough is held and at the end of
// the run; a FIFO (like a device) gets every write at once.
TEST_F(PrinterFileTest, AFileIsWrittenInLargePiecesAndWholeAtTheEnd) {
  const std::string path = Path("out.prn");
  FilePrinter printer(path);
  std::string reason, all;
  for (int i = 0; i < 3000; ++i) {
    const std::string page = "page " + std::to_string(i) + std::string(i % 97, 'x') + "\n\r";
    ASSERT_TRUE(printer.Write(page, &reason)) << reason;
    all += page;
  }
  ASSERT_GT(all.size(), 2 * FilePrinter::kHoldBytes);
  const uintmax_t during = fs::file_size(path);
  EXPECT_GT(during, 0u);
  EXPECT_LT(during, all.size());
  EXPECT_LT(all.size() - during, FilePrinter::kHoldBytes);
  EXPECT_TRUE(printer.EndRun(&reason)) << reason;
  EXPECT_TRUE(ReadWholeFile(path) == all);

  const std::string fifo = Path("lp");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  FilePrinter device(fifo);
  EXPECT_TRUE(device.Write("page 1\n\r", &reason)) << reason;
  char buf[64];
  EXPECT_EQ(read(reader, buf, sizeof buf), 8);
  EXPECT_TRUE(device.EndRun(&reason)) << reason;
  close(reader);
}

// Makes writes past `bytes` into any file fail (EFBIG) until Lift; the
// process's limit and signal handling come back at the end.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) : old_signal_(std::signal(SIGXFSZ, SIG_IGN)) {
    getrlimit(RLIMIT_FSIZE, &old_);
    Set(bytes);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, old_signal_);
  }
  void Set(rlim_t bytes) {
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  void Lift() { setrlimit(RLIMIT_FSIZE, &old_); }

 private:
  rlimit old_;
  void (*old_signal_)(int);
};

// Pages of 1000 bytes, each its own.
std::string Page(int i) {
  std::string page = "page " + std::to_string(i) + "\n\r";
  page.resize(1000, static_cast<char>('a' + i % 26));
  return page;
}

// A file that cannot take more: the failing Write is reported, and its
// retry prints the held pages and the page itself exactly once, whether
// the file filled up within the held bytes or within the page.
TEST_F(PrinterFileTest, AFileThatFailsMidRunGoesOnWhereItStopped) {
  // 65 pages are held when the 66th comes: they go out, then it does.
  for (uintmax_t room : {100000u, 65500u}) {
    const std::string path = Path(("out" + std::to_string(room)).c_str());
    FileSizeLimit limit(room);
    FilePrinter printer(path);
    std::string reason, all;
    int failures = 0;
    for (int i = 0; i < 300; ++i) {
      if (!printer.Write(Page(i), &reason)) {
        ++failures;
        EXPECT_EQ(reason, "File too large");
        EXPECT_EQ(fs::file_size(path), room);
        limit.Lift();
        ASSERT_TRUE(printer.Write(Page(i), &reason)) << reason;
      }
      all += Page(i);
    }
    EXPECT_EQ(failures, 1) << room;
    EXPECT_TRUE(printer.EndRun(&reason)) << reason;
    EXPECT_TRUE(ReadWholeFile(path) == all) << room;
  }
}

// What is still held when the run ends and cannot be written: EndRun again
// writes the rest; a new run instead gives it up.
TEST_F(PrinterFileTest, AnEndOfRunThatFailsKeepsTheRestForEndingAgain) {
  for (bool again : {true, false}) {
    const std::string path = Path(again ? "again.prn" : "given-up.prn");
    FileSizeLimit limit(10000);
    FilePrinter printer(path);
    std::string reason, all;
    for (int i = 0; i < 20; ++i) {
      ASSERT_TRUE(printer.Write(Page(i), &reason)) << reason;
      all += Page(i);
    }
    EXPECT_FALSE(printer.EndRun(&reason));
    EXPECT_EQ(reason, "File too large");
    limit.Lift();
    if (again) {
      EXPECT_TRUE(printer.EndRun(&reason)) << reason;
      EXPECT_TRUE(ReadWholeFile(path) == all);
    } else {
      EXPECT_TRUE(printer.Write("next run", &reason)) << reason;
      EXPECT_TRUE(printer.EndRun(&reason)) << reason;
      EXPECT_TRUE(ReadWholeFile(path) == all.substr(0, 10000) + "next run");
    }
  }
}

TEST(PrinterFactory, SplitsCommandLinesOnBlanks) {
  EXPECT_EQ(SplitCommandLine("  lp -d  office\t-o raw "),
            (std::vector<std::string>{"lp", "-d", "office", "-o", "raw"}));
  EXPECT_TRUE(SplitCommandLine(" ").empty());
  EXPECT_EQ(MakePrinter("|lp -o raw")->Name(), "lp -o raw");
}

TEST_F(PrinterFileTest, Utf8TextOnRequestWithLineEndsAndFillingAsTheyStand) {
  const std::string path = Path("utf8.txt");
  auto printer = MakePrinter(("utf8:" + path).c_str());
  EXPECT_EQ(printer->Name(), path);
  std::string reason;
  // Code-page letters, box drawing, the blank 255, and the controls that
  // end lines and fill pages.
  ASSERT_TRUE(printer->Write("\rM\x9aLLER \x81\xe1\n\r\xc9\xcd\xbb\xff|\n\n\n\r\r", &reason));
  ASSERT_TRUE(printer->EndRun(&reason)) << reason;
  EXPECT_EQ(ReadWholeFile(path), "\rM\u00dcLLER \u00fc\u00df\n\r\u2554\u2550\u2557\u00a0|\n\n\n\r\r");
  // The code-page bytes stay the default.
  auto plain = MakePrinter(path.c_str());
  ASSERT_TRUE(plain->Write("\x9a", &reason));
  ASSERT_TRUE(plain->EndRun(&reason));
  EXPECT_TRUE(ReadWholeFile(path).ends_with("|\n\n\n\r\r\x9a"));
  // A PDF holds characters already: "utf8:" changes nothing there.
  EXPECT_EQ(MakePrinter(("utf8:pdf:" + Path("x.pdf")).c_str())->Name(), "pdf:" + Path("x.pdf"));
}

}  // namespace
}  // namespace tolva
