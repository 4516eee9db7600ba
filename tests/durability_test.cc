// Every commit is on disk when the write returns, as a power loss would
// need it, read from what the program does (a library preloaded into it,
// tests/sync_trace.cc, writes down each journal opened and deleted and
// each sync of the folder): a commit over several files stands once its
// super-journal's deletion is synced with the folder, and the files' own
// journals may then go without a sync; a commit of one file stands once
// its journal's deletion is synced. Either must be so before the next
// commit begins and before the program ends. A kill cannot show this (the
// system keeps what a killed program wrote); only the order of these calls
// can.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/command_test_util.h"
#include "testing/scratch_dir.h"

namespace tolva::testing {
namespace {

struct Commits {
  int alone = 0;         // commits of one file, their journal's deletion synced
  int over_several = 0;  // commits through a super-journal, its deletion synced
  std::string fault;     // the first commit not on disk in time, "" for none
};

Commits ReadTrace(const std::string& path) {
  Commits c;
  bool pending = false;        // a journal deleted, the folder not synced since
  bool super_deleted = false;  // a super-journal deleted, the folder not synced since
  bool super_gone = false;     // this commit's super-journal deleted and synced
  std::ifstream in(path);
  int n = 0;
  for (std::string line; std::getline(in, line) && c.fault.empty();) {
    ++n;
    const std::string at = " (line " + std::to_string(n) + ": " + line + ")";
    const bool journal = line.rfind("journal ", 0) == 0, super = line.rfind("super ", 0) == 0;
    if (journal || super) {
      if (pending || super_deleted)
        c.fault = "a commit began before the one before was synced" + at;
      super_gone = false;
    } else if (line.rfind("unlink ", 0) == 0) {
      if (line.find("-mj") != std::string::npos)
        super_deleted = true;
      else if (!super_gone)
        pending = true;
    } else if (line == "folder-sync") {
      if (super_deleted) {
        ++c.over_several;
        super_gone = true;
      } else if (pending) {
        ++c.alone;
      }
      super_deleted = pending = false;
    }
  }
  if (c.fault.empty() && (pending || super_deleted))
    c.fault = "the program ended with its last commit not synced";
  return c;
}

std::vector<std::string> Traced(const std::string& trace) {
  const char* asan = std::getenv("ASAN_OPTIONS");
  return {std::string("LD_PRELOAD=") + TOLVA_SYNC_TRACE_LIBRARY, "TOLVA_SYNC_TRACE=" + trace,
          // A library before the sanitizer's own is what the test means.
          std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":verify_asan_link_order=0"};
}

// A folder made before the journal: the first start writes the journal's
// opening entry alone (a commit of JOURNAL.DAT only), then the import adds
// its charge and its journal entry (a commit over two files).
TEST(Durability, EveryCommitOfAFirstStartAndAnImportIsSyncedBeforeTheNext) {
  ScratchDir dir, trace_dir;
  FillSampleFolder(dir.path());
  std::filesystem::remove(dir.Path("JOURNAL.DAT"));
  const std::string csv = trace_dir.Path("ONE.CSV");
  std::ofstream(csv) << "DATE,CUSNO,REF,DESC,AMOUNT\n1989-03-01,C0001,K1,SERVICE CALL,87.15\n";
  const std::string trace = trace_dir.Path("sync.trace");
  const CommandResult r = RunTolva({"import", "receivables", csv}, dir.path(), Traced(trace));
  ASSERT_EQ(r.status, 0) << r.err;
  const Commits c = ReadTrace(trace);
  EXPECT_EQ(c.fault, "");
  EXPECT_GE(c.alone, 1) << "the opening entry's commit of one file";
  EXPECT_GE(c.over_several, 1) << "the import's commit over the file and the journal";
}

}  // namespace
}  // namespace tolva::testing
