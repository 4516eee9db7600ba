// Where a command is told to write, as a person types it: each of the data
// folder's own files by its name, through a link, through "..", through
// another spelling of the folder, as the printer setting; and devices,
// pipes and links that are no data file. The real program, its exit
// status and stderr, and the data folder compared before and after, its
// records as SQL rows and every other file by its bytes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_test_util.h"
#include "data/file_layout.h"
#include "platform/folder_lock.h"
#include "platform/output_target.h"

namespace tolva::testing {
namespace {

namespace fs = std::filesystem;

// Every name in `dir` (one level down too), each with its bytes, or its
// target for a link: a file made, replaced or changed shows.
std::map<std::string, std::string> Listing(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string name = fs::relative(e.path(), dir).string();
    if (e.is_symlink())
      out[name] = "-> " + fs::read_symlink(e.path()).string();
    else if (name == "TOLVA.LCK")
      out[name] = "the lock file";  // each run writes its line there, as `tolva who` reads
    else if (e.is_regular_file())
      out[name] = ReadWholeFile(e.path().string());
    else
      out[name] = e.is_directory() ? "folder" : "other";
  }
  return out;
}

// A data folder with the sample records and the lock file a console
// leaves, and a folder elsewhere for the links.
struct Folders {
  Folders() {
    FillSampleFolder(data.path());
    std::ofstream(data.Path("TOLVA.LCK")) << "4242\n";
    fs::create_directory(data.Path("sub"));
  }
  std::string Data(const std::string& name) const { return data.Path(name); }
  std::string Away(const std::string& name) const { return away.Path(name); }
  ScratchDir data;
  ScratchDir away;
};

// A command given a destination: its arguments and environment.
struct Command {
  const char* what;
  std::function<std::vector<std::string>(const std::string&)> args;
  bool printer_setting = false;  // the destination is TOLVA_PRINTER
};

const Command kCommands[] = {
    {"export -o", [](const std::string& p) { return std::vector<std::string>{"export", "customers", "-o", p}; }},
    {"aging --csv -o", [](const std::string& p) { return std::vector<std::string>{"aging", "--csv", "-o", p}; }},
    {"history -o", [](const std::string& p) { return std::vector<std::string>{"history", "-o", p}; }},
    {"print -o utf8:", [](const std::string& p) { return std::vector<std::string>{"print", "accounts", "-o", "utf8:" + p}; }},
    {"print --pdf", [](const std::string& p) { return std::vector<std::string>{"print", "accounts", "--pdf", p}; }},
    {"TOLVA_PRINTER", [](const std::string&) { return std::vector<std::string>{"print", "accounts"}; }, true},
    {"backup", [](const std::string& p) { return std::vector<std::string>{"backup", p}; }},
};

CommandResult RunWith(const Command& c, const std::string& destination, const std::string& cwd) {
  std::vector<std::string> env;
  if (c.printer_setting) env.push_back("TOLVA_PRINTER=" + destination);
  return RunTolva(c.args(destination), cwd, env);
}

// The list the refusals go by holds every file the program keeps in the
// folder, with SQLite's files beside each.
TEST(OutputDestinations, TheDataFilesAreEveryFileTheProgramKeeps) {
  const std::span<const std::string> names = DataFolderFileNames();
  auto listed = [&](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  for (FileId id : kAllFiles)
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
      EXPECT_TRUE(listed(LayoutOf(id).file_name + std::string(suffix)))
          << LayoutOf(id).file_name << suffix;
  EXPECT_TRUE(listed(kFolderLockName));
}

TEST(OutputDestinations, NoneLandsOnADataFileHoweverItIsSpelt) {
  Folders f;
  struct Case {
    std::string destination;
    std::string file;  // the data file it is
  };
  std::vector<Case> cases;
  // Every one of the folder's files by its whole name, those not there now
  // (the journals, the history's files) among them.
  for (const std::string& name : DataFolderFileNames()) cases.push_back({f.Data(name), name});
  fs::create_symlink(f.Data("CUSTMERS.DAT"), f.Away("link"));
  fs::create_symlink(f.Data("RECVABLE.DAT-journal"), f.Away("dangling"));
  fs::create_symlink(f.data.path(), f.Away("alias"));
  fs::create_hard_link(f.Data("DESCRPTS.DAT"), f.Away("hard"));
  cases.insert(cases.end(), {
      {"CUSTMERS.DAT", "CUSTMERS.DAT"},  // relative, in the folder it starts in
      {f.Away("link"), "CUSTMERS.DAT"},
      {f.Away("dangling"), "RECVABLE.DAT-journal"},
      {f.Data("sub/../PAYMNTS.DAT"), "PAYMNTS.DAT"},
      {f.Away("alias/CONAME.DAT"), "CONAME.DAT"},
      {f.data.path().string() + "//./CONAME.DAT-wal", "CONAME.DAT-wal"},
      {f.Away("hard"), "DESCRPTS.DAT"},
      {"TOLVA.LCK", "TOLVA.LCK"},
  });
  const auto records = DumpFolder(f.data.path());
  const auto data_files = Listing(f.data.path());
  const auto away_files = Listing(f.away.path());
  for (const Command& c : kCommands) {
    for (const Case& k : cases) {
      const CommandResult r = RunWith(c, k.destination, f.data.path());
      const std::string where = std::string(c.what) + " " + k.destination;
      EXPECT_EQ(r.status, 1) << where;
      EXPECT_EQ(r.out, "") << where;
      // One line, naming the file.
      EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << where << ": " << r.err;
      EXPECT_NE(r.err.find("that is the data file " + k.file), std::string::npos)
          << where << ": " << r.err;
    }
    EXPECT_EQ(DumpFolder(f.data.path()), records) << c.what;
    EXPECT_EQ(Listing(f.data.path()), data_files) << c.what;
    EXPECT_EQ(Listing(f.away.path()), away_files) << c.what;
  }
  // What the lines say, exactly, for a link.
  const std::string link = f.Away("link");
  EXPECT_EQ(RunWith(kCommands[0], link, f.data.path()).err,
            "tolva: cannot write " + link + ": that is the data file CUSTMERS.DAT; nothing written\n");
  EXPECT_EQ(RunWith(kCommands[2], link, f.data.path()).err,
            "tolva: cannot print on " + link + ": that is the data file CUSTMERS.DAT\n");
  EXPECT_EQ(RunWith(kCommands[6], link, f.data.path()).err,
            "tolva: cannot back up into " + link +
                ": that is the data file CUSTMERS.DAT; nothing written\n");
}

bool IsFifo(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// All that comes through the FIFO `path` while `run` runs.
std::string ReadThrough(const std::string& path, const std::function<void()>& run) {
  std::string got;
  std::thread reader([&] {
    const int fd = ::open(path.c_str(), O_RDONLY);
    char buffer[65536];
    for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;) got.append(buffer, n);
    if (fd >= 0) ::close(fd);
  });
  run();
  reader.join();
  return got;
}

TEST(OutputDestinations, DevicesAndPipesAreWrittenThroughAndLinksFollowed) {
  Folders f;
  const std::string dir = f.data.path();
  const std::string csv = RunTolva({"export", "customers"}, dir).out;
  const std::string listing = RunTolva({"print", "accounts", "-o", "-"}, dir).out;
  ASSERT_NE(csv, "");
  ASSERT_NE(listing, "");
  const auto records = DumpFolder(dir);

  // A named pipe with a reader gets the bytes, and stays a pipe.
  const std::string pipe = f.Away("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Through {
    std::vector<std::string> args;
    std::vector<std::string> env;
    std::string expect;  // the bytes; "%PDF" for the start of a PDF
  };
  const Through through[] = {
      {{"export", "customers", "-o", pipe}, {}, csv},
      {{"print", "accounts", "-o", pipe}, {}, listing},
      {{"print", "accounts"}, {"TOLVA_PRINTER=" + pipe}, listing},
      {{"print", "accounts", "--pdf", pipe}, {}, "%PDF"},
  };
  for (const Through& t : through) {
    CommandResult r;
    const std::string got = ReadThrough(pipe, [&] { r = RunTolva(t.args, dir, t.env); });
    EXPECT_EQ(r.status, 0) << t.args[0] << " " << t.args.back() << ": " << r.err;
    if (t.expect == "%PDF")
      EXPECT_EQ(got.substr(0, 4), "%PDF");
    else
      EXPECT_EQ(got, t.expect);
    ASSERT_TRUE(IsFifo(pipe)) << "the pipe was replaced by " << t.args.back();
  }
  // No one reading: said at once, not waited on.
  CommandResult r = RunTolva({"export", "customers", "-o", pipe}, dir);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "tolva: cannot write " + pipe + ": no process reads that pipe; nothing written\n");
  EXPECT_TRUE(IsFifo(pipe));

  // A device stays the device (the pipe above held, so this cannot
  // replace it).
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", "customers", "-o", "/dev/null"},
        std::vector<std::string>{"print", "accounts", "-o", "/dev/null"},
        std::vector<std::string>{"print", "accounts", "--pdf", "/dev/null"}}) {
    r = RunTolva(args, dir);
    EXPECT_EQ(r.status, 0) << args[0] << ": " << r.err;
    struct stat st;
    ASSERT_EQ(::stat("/dev/null", &st), 0);
    ASSERT_TRUE(S_ISCHR(st.st_mode)) << "/dev/null was replaced by " << args[0];
  }

  // A link to a new name, and one to a file there: the target is written,
  // whole, in its own folder; the link stays a link, and nothing else is
  // left beside either.
  fs::create_directory(f.Away("target"));
  fs::create_symlink(f.Away("target/new.csv"), f.Away("to-new"));
  std::ofstream(f.Away("target/old.csv")) << "old\n";
  fs::create_symlink("target/old.csv", f.Away("to-old"));  // relative, as ln -s makes it
  for (const char* link : {"to-new", "to-old"}) {
    r = RunTolva({"export", "customers", "-o", f.Away(link)}, dir);
    EXPECT_EQ(r.status, 0) << link << ": " << r.err;
    EXPECT_TRUE(fs::is_symlink(f.Away(link))) << link;
  }
  EXPECT_EQ(ReadWholeFile(f.Away("target/new.csv")), csv);
  EXPECT_EQ(ReadWholeFile(f.Away("target/old.csv")), csv);
  EXPECT_EQ(Listing(f.Away("target")).size(), 2u);

  // A folder that is not there.
  const std::string missing = f.Away("no/such");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"export", "customers", "-o", missing + "/x.csv"},
        std::vector<std::string>{"print", "accounts", "--pdf", missing + "/"},
        std::vector<std::string>{"backup", missing}}) {
    r = RunTolva(args, dir);
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(r.err, "tolva: no such folder: " + missing + "\n");
  }
  EXPECT_EQ(DumpFolder(dir), records);
}

}  // namespace
}  // namespace tolva::testing
