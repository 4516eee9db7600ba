// The command line as a person meets it: help and version, usage errors
// (one line and the usage on stderr, status 2), a folder that holds no data
// files, damaged files, and output that cannot be written (status 1).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/command_test_util.h"
#include "tests/e2e/tolva_app.h"

namespace tolva::testing {
namespace {

std::string FirstLine(const std::string& s) { return s.substr(0, s.find('\n')); }

TEST(CommandLine, HelpAndVersionGoToStandardOutput) {
  const ScratchDir dir_dir;
  const std::string dir = dir_dir.path();
  struct Case {
    std::vector<std::string> args;
    std::string expect;
  };
  const Case cases[] = {
      {{"--help"}, "Usage: tolva [OPTIONS] [COMMAND]"},
      {{"help"}, "Commands:"},
      {{"help", "aging"}, "--buckets"},
      {{"print", "--help"}, "letter-statements"},
      {{"--version"}, "tolva 1.1\n"},  // as the title screen says
  };
  for (const Case& c : cases) {
    const CommandResult r = RunTolva(c.args, dir);
    EXPECT_EQ(r.status, 0) << c.args[0];
    EXPECT_NE(r.out.find(c.expect), std::string::npos) << c.args[0] << ":\n" << r.out;
    EXPECT_EQ(r.err, "");
  }
}

TEST(CommandLine, UsageErrorsSayWhatIsWrongAndExit2) {
  PrintWorld world;
  AddSampleRecords(world);
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"frobnicate"}, "not expected: frobnicate"},
      {{"help", "frobnicate"}, "frobnicate"},
      {{"print"}, "printout is required"},
      {{"print", "weekly"}, "weekly"},
      {{"print", "daily"}, "daily needs --date"},
      {{"print", "daily", "--date", "2026-02-30"}, "not a date: \"2026-02-30\""},
      {{"print", "daily", "--date", "13/01/90"}, "not a date"},
      {{"print", "summary", "--date", "1/1/90"}, "--date does not apply to summary"},
      {{"print", "small-statements", "--last-date", "1/1/90"}, "needs --statement-date"},
      {{"print", "small-statements", "--statement-date", "SIXTEEN CHARS 16", "--last-date",
        "1/1/90"},
       "at most 15 characters"},
      {{"print", "letter-statements", "--statement-date", "X", "--last-date", "1/1/90"},
       "needs --format"},
      {{"aging", "--buckets", "30,20,90"}, "three ascending day counts"},
      {{"aging", "--buckets", "30,60"}, "three ascending day counts"},
      {{"aging", "--as-of", "yesterday"}, "not a date"},
      {{"export"}, "name the file to export"},
      {{"export", "invoices"}, "no such file: \"invoices\""},
      {{"export", "customers", "--csv", "--json"}, "one of --csv, --json and --ledger"},
      {{"export", "customers", "--ledger"}, "name no file"},
  };
  const auto before = e2e::ReadDirBytes(world.dir);
  for (const Case& c : cases) {
    const CommandResult r = RunTolva(c.args, world.dir);
    const std::string what = c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : "");
    EXPECT_EQ(r.status, 2) << what;
    EXPECT_EQ(r.out, "") << what;
    EXPECT_EQ(FirstLine(r.err).rfind("tolva: ", 0), 0u) << what << ": " << r.err;
    EXPECT_NE(FirstLine(r.err).find(c.message), std::string::npos) << what << ": " << r.err;
    EXPECT_NE(r.err.find("Usage: tolva"), std::string::npos) << what << ": " << r.err;
  }
  EXPECT_EQ(e2e::ReadDirBytes(world.dir), before);
}

// Without a command the console program starts, and from a script or cron
// there is no terminal for it: a usage error, and the files stay closed.
TEST(CommandLine, NoCommandAndNoTerminalExits2) {
  PrintWorld world;
  AddSampleRecords(world);
  const ScratchDir elsewhere_dir;
  const std::string elsewhere = elsewhere_dir.path();
  const std::vector<std::vector<std::string>> calls = {{}, {"-C", world.dir}};
  const auto before = e2e::ReadDirBytes(world.dir);
  for (const auto& args : calls) {
    const CommandResult r = RunTolva(args, args.empty() ? world.dir : elsewhere);
    EXPECT_EQ(r.status, 2) << args.size();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "TOL-VA: needs a terminal to run in\n");
  }
  // The folder was claimed before the terminal was looked for; the lock
  // file left behind is harmless, the data files are as they were.
  auto after = e2e::ReadDirBytes(world.dir);
  after.erase("TOLVA.LCK");
  EXPECT_EQ(after, before);
}

// Every command, on a folder without the files, says so and makes none.
TEST(CommandLine, AFolderWithoutTheFilesIsRefusedAndLeftEmpty) {
  const ScratchDir dir_dir;
  const std::string dir = dir_dir.path();
  const std::vector<std::vector<std::string>> commands = {
      {"print", "summary", "-o", "out.txt"},
      {"print", "small-statements", "--statement-date", "X", "--last-date", "1/1/90"},
      {"aging"},
      {"aging", "--csv", "-o", "out.csv"},
      {"export", "customers"},
      {"export", "--ledger", "-o", "out.journal"},
      {"check"},
      {"check", "--repair"},
      {"undo-posting"},
      {"aging", "--as-of", "1989-12-31", "-o", "-"},
      {"print", "summary", "--as-of", "1989-12-31", "-o", "-"},
  };
  for (const auto& args : commands) {
    const CommandResult r = RunTolva(args, dir);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_NE(r.err.find("is not a data folder: RECVABLE.DAT is missing"), std::string::npos)
        << r.err;
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << args[0];
  }
  const CommandResult r = RunTolva({"-C", dir + "/nowhere", "aging"}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot work in"), std::string::npos) << r.err;
}

// A file that is not one of ours is refused as the console refuses it, but
// as one message and status 1 instead of the halt box; nothing is touched
// and no diagnostic file is written.
TEST(CommandLine, ADamagedFileIsRefusedInOneLineAndLeftAsItWas) {
  PrintWorld world;
  AddSampleRecords(world);
  const ScratchDir dir_dir;
  const std::string dir = dir_dir.path();
  e2e::CopyFiles(world.dir, dir);
  {
    std::ofstream damaged(dir + "/PAYMNTS.DAT", std::ios::binary | std::ios::trunc);
    damaged << std::string(4096, 'x');
  }
  const auto before = e2e::ReadDirBytes(dir);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"print", "payments", "-o", "-"},
        std::vector<std::string>{"export", "--ledger"},
        std::vector<std::string>{"aging", "--csv"}}) {
    const CommandResult r = RunTolva(args, dir);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.out, "") << args[0];
    EXPECT_EQ(r.err.rfind("tolva: PAYMNTS.DAT: ", 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  }
  EXPECT_EQ(e2e::ReadDirBytes(dir), before);
}

// -C names the data folder before or after the command; a relative -o is
// taken from the folder the command was started in.
TEST(CommandLine, DataFolderAndOutputPaths) {
  PrintWorld world;
  AddSampleRecords(world);
  const ScratchDir start_dir;
  const std::string start = start_dir.path();
  CommandResult r = RunTolva({"-C", world.dir, "export", "descriptions", "-o", "a.csv"}, start);
  EXPECT_EQ(r.status, 0) << r.err;
  r = RunTolva({"export", "descriptions", "-C", world.dir, "-o", "b.csv"}, start);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadWholeFile(start + "/a.csv"), "DSCRPT\r\n\"PARTS, MISC\"\r\nSERVICE CALL\r\n");
  EXPECT_EQ(ReadWholeFile(start + "/b.csv"), ReadWholeFile(start + "/a.csv"));
}

TEST(CommandLine, OutputThatCannotBeWrittenFailsWithTheReason) {
  PrintWorld world;
  AddSampleRecords(world);
  const std::string missing = world.dir + "/no/such/folder/out";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const std::string no_folder = "tolva: no such folder: " + world.dir + "/no/such/folder\n";
  const std::string unwritable = world.dir + "/unwritable/out";
  std::filesystem::create_directory(world.dir + "/unwritable");
  std::filesystem::permissions(world.dir + "/unwritable", std::filesystem::perms::owner_read |
                                                           std::filesystem::perms::owner_exec);
  const bool root = geteuid() == 0;  // root writes in any folder
  const Case cases[] = {
      {{"print", "accounts", "-o", missing}, no_folder},
      {{"print", "accounts", "--pdf", missing + "/"}, "tolva: no such folder: " + missing + "\n"},
      {{"aging", "-o", missing}, no_folder},
      {{"aging", "--csv", "-o", missing}, no_folder},
      {{"export", "formats", "--json", "-o", missing}, no_folder},
      {{"history", "--csv", "-o", "utf8:" + missing}, no_folder},
      {{"print", "accounts", "-o", unwritable},
       "tolva: cannot print on " + unwritable + ": Permission denied\n"},
      {{"export", "formats", "-o", unwritable},
       "tolva: cannot write " + unwritable + ": Permission denied; nothing written\n"},
  };
  for (const Case& c : cases) {
    if (root && c.message.find("Permission") != std::string::npos) continue;
    const CommandResult r = RunTolva(c.args, world.dir);
    EXPECT_EQ(r.status, 1) << c.args[0];
    EXPECT_EQ(r.err, c.message);
    EXPECT_EQ(r.out, "");
  }
  const CommandResult r =
      RunTolva({"print", "letter-statements", "--statement-date", "X", "--format", "07",
                "--last-date", "1/1/90", "-o", "out.txt"},
               world.dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("there is no company format \"07\""), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(world.dir + "/out.txt"));
}


// A file a command writes gets the mode any new file gets (0666 less the
// umask, which the command inherits), whether it is written in place or
// under a temporary name and renamed; a file it replaces keeps its mode.
TEST(CommandLine, OutputFilesGetTheUsualMode) {
  PrintWorld world;
  AddSampleRecords(world);
  auto mode = [](const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
  };
  const mode_t saved = ::umask(027);
  const std::vector<std::vector<std::string>> commands = {
      {"print", "accounts", "-o"},
      {"aging", "--csv", "-o"},
      {"export", "customers", "-o"},
      {"export", "--ledger", "-o"},
  };
  int n = 0;
  for (std::vector<std::string> args : commands) {
    const std::string out = world.dir + "/out" + std::to_string(++n);
    args.push_back(out);
    CommandResult r = RunTolva(args, world.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(mode(out), 0640u) << args[0];
    ASSERT_EQ(::chmod(out.c_str(), 0604), 0);
    r = RunTolva(args, world.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(mode(out), 0604u) << args[0] << " replacing a file";
  }
  ::umask(saved);
}

}  // namespace
}  // namespace tolva::testing
