/*
 * Makes data folders for tests and keeps them in a cache under the build directory. ConsoleFolder
 * and LargeFolder each hand MadeOnce a maker and remember the path for the life of the process;
 * MadeOnce shares the result between processes through a file lock and a folder name carrying the
 * build's stamp. One maker drives the program's screens through Typist, the other runs the import
 * command on generated CSV files. Both enter customers and descriptions before the charges that
 * name them. A maker reports failure by returning false, and its folder then never gets its final
 * name.
 */
#include "tests/e2e/console_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <map>

#include "tests/e2e/tmux_session.h"
#include "tests/e2e/tolva_app.h"
#include "tests/e2e/walkthrough_printouts.h"
#include "commands/command_test_util.h"

namespace tolva::e2e {
namespace {

namespace fs = std::filesystem;

// What tells one build of the program from the next.
std::string BuildStamp() {
  struct stat st {};
  if (stat((BinaryDir() + "/tolva").c_str(), &st) != 0) return "none";
  return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + "-" +
         std::to_string(st.st_size);
}

// Through the screens, as an operator types it. Each step waits for what
// the screen shows when the step is done, so no key is lost to a window
// still opening.
class Typist {
 public:
  explicit Typist(TolvaApp& app) : app_(app) {}

  // Starts at the main menu and ends there, as the other steps do. A failed ASSERT leaves only
  // this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
  void Customers() {
    struct Customer {
      const char* cusno;
      const char* name;
      const char* addr1;
      const char* addr2;
      const char* phone;
      const char* contacts;
      bool labels;
    };
    const Customer customers[] = {
        {"100", "ACME HARDWARE", "12 MAIN ST", "SPRINGFIELD, IL 62701", "2175551234", "JOHN DOE",
         true},
        {"200", "MÜLLER, KARL", "3 \"OLD\" MILL RD", "NEW ULM, MN 56073", "5075550142",
         "KARL MÜLLER", true},
        {"300", "BAKER SUPPLY CO", "4 OAK AVE", "DENVER, CO 80202", "5550199", "MARY ROE", false},
    };
    app_.Keys({"a", "Enter"});
    bool first = true;
    for (const Customer& c : customers) {
      if (!first) app_.Keys({"Insert"});
      first = false;
      ASSERT_TRUE(app_.Await("Record will be Added"));
      for (const char* field : {c.cusno, c.name, c.addr1, c.addr2, c.phone, c.contacts}) {
        app_.Enter(field);
      }
      // Both branches spell out the type because a bare braced list cannot be an operand of ?:.
      app_.Keys(c.labels ? std::initializer_list<std::string_view>{"Enter"}
                         : std::initializer_list<std::string_view>{"Right", "Enter"});
      // Without this wait the next round's Await could match the form just being left, and its
      // keys would go to the wrong window.
      ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
    }
    ASSERT_TRUE(app_.Await("300   BAKER SUPPLY CO"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  // The order matters later: Charges takes the pick list's first row with Enter, Payment the
  // second with Down.
  void Descriptions() {
    app_.Keys({"d", "Enter"});
    ASSERT_TRUE(app_.Await("Record will be Added"));
    app_.Enter("INVOICE");
    ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
    app_.Keys({"Insert"});
    ASSERT_TRUE(app_.Await("Record will be Added"));
    app_.Enter("PAYMENT");
    ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  void Format() {
    app_.Keys({"c", "c", "c", "Enter"});
    ASSERT_TRUE(app_.Await(" Format Entries "));
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("FORMAT RECORD"));
    const walk::Format& f = walk::kFormat;
    for (const char* field :
         {f.cono, f.formdsc, f.name, f.addr1, f.addr2, f.phon, f.topcomnt, f.botcomnt}) {
      app_.Enter(field);
    }
    ASSERT_TRUE(app_.Await("1  TOLVA SUPPLY INC"));
    // This Escape leaves the table for the Format Entries menu; BackToMainMenu sends the second
    // one.
    app_.Keys({"Escape"});
    ASSERT_TRUE(app_.AwaitGone("TOLVA SUPPLY INC"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  void Charges() {
    struct Charge {
      const char* date;
      const char* cusno;
      const char* ref;
      const char* amount;
    };
    const Charge charges[] = {
        {"1/05/91", "100", "INV001", "89.95"},  {"2/01/91", "100", "INV002", "33.33"},
        {"3/10/91", "100", "INV003", "0.07"},   {"3/20/91", "100", "INV007", "12.34"},
        {"12/01/90", "200", "INV004", "143.32"}, {"2/20/91", "200", "INV005", "250"},
        {"3/01/91", "300", "INV006", "40.10"},
    };
    app_.Keys({"Enter"});  // Charges by Date, on an empty file: the form at once
    bool first = true;
    for (const Charge& c : charges) {
      if (!first) app_.Keys({"Insert"});
      first = false;
      ASSERT_TRUE(app_.Await("Record will be Added"));
      app_.Enter(c.date);
      app_.Enter(c.cusno);
      app_.Enter(c.ref);
      ASSERT_TRUE(app_.Await("DESCRIPTIONS"));
      app_.Keys({"Enter"});  // INVOICE
      ASSERT_TRUE(app_.AwaitGone("DESCRIPTIONS"));
      app_.Enter(c.amount);
      ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
      ASSERT_TRUE(app_.Await(c.ref));
    }
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  // From the main menu, the payment entries table opened with the add form
  // up (an empty file opens it at once); one payment; back to the main menu.
  void Payment(const char* date, const char* cusno, const char* amount) {
    app_.Keys({"p", "Enter"});
    ASSERT_TRUE(app_.Await(" Payment Entries "));
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("Record will be Added"));
    app_.Enter(date);
    app_.Enter(cusno);
    ASSERT_TRUE(app_.Await("DESCRIPTIONS"));
    app_.Keys({"Down", "Enter"});  // PAYMENT
    ASSERT_TRUE(app_.AwaitGone("DESCRIPTIONS"));
    app_.Enter(amount);
    ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
    app_.Keys({"Escape"});
    ASSERT_TRUE(app_.AwaitGone("ACCOUNT PAYMENTS"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  // Sends a single Escape, so the caller must be one level below the main menu. The menu item is
  // matched at its exact place on the screen, not just anywhere.
  void BackToMainMenu() {
    app_.Keys({"Escape"});
    ASSERT_TRUE(app_.AwaitCells(9, 32, " Charges by Date ", 0x07));
  }

 private:
  TolvaApp& app_;
};

bool TypeConsoleFolder(const std::string& dir) {
  TolvaApp app(dir, {}, TolvaApp::Launch::kLater);
  EXPECT_TRUE(app.Start());
  EXPECT_TRUE(app.ToMainMenu());
  Typist typist(app);
  // ASSERT macros need a function returning void, hence the lambda: a failed step returns from it,
  // and the screen is still captured below.
  [&] {
    ASSERT_NO_FATAL_FAILURE(typist.Customers());
    ASSERT_NO_FATAL_FAILURE(typist.Descriptions());
    ASSERT_NO_FATAL_FAILURE(typist.Format());
    ASSERT_NO_FATAL_FAILURE(typist.Charges());
    ASSERT_NO_FATAL_FAILURE(typist.Payment("3/05/91", "300", "50"));
    ASSERT_TRUE(app.ApplyPayments());
    // Payment sends no Insert and counts on an empty file opening the form, so the first payment
    // has to be posted before this one is typed.
    ASSERT_NO_FATAL_FAILURE(typist.Payment("3/12/91", "200", "100"));
    ASSERT_TRUE(app.Quit());
  }();
  // HasFailure covers the whole running test, so a failure from before this call also makes the
  // result false.
  if (::testing::Test::HasFailure()) ADD_FAILURE() << "the screen:\n" << app->Capture();
  return !::testing::Test::HasFailure();
}

// Customers and charges in arbitrary cents written as CSV and brought in
// with `tolva import`, as a person would fill a folder from a spreadsheet.
bool ImportLargeFolder(const std::string& dir, int64_t charges) {
  constexpr int kCustomers = 200;
  std::string customers = "CUSNO,NAME,LABELS\r\n";
  for (int c = 0; c < kCustomers; ++c) {
    customers += std::to_string(10000 + c) + ",CUSTOMER " + std::to_string(c) + ",Y\r\n";
  }
  std::string items = "DATE,CUSNO,REF,DESC,AMOUNT\r\n";
  items.reserve(static_cast<size_t>(charges) * 48);
  for (int64_t i = 0; i < charges; ++i) {
    // Amounts run from 0.07 to 999.95 and do not repeat within the first 99989 charges, as 7919
    // and 99989 share no factor. Charge 0 gets 0.07, charge 1 gets 79.26, charge 13 gets 29.65.
    const int64_t cents = 7 + (i * 7919) % 99989;
    char row[96];
    // Days stop at 28 so that every month has them: charge 30 is dated 1991-07-03.
    std::snprintf(row, sizeof row, "1991-%02d-%02d,%d,R%07lld,INVOICE,%lld.%02lld\r\n",
                  static_cast<int>(1 + i % 12), static_cast<int>(1 + i % 28),
                  10000 + static_cast<int>(i % kCustomers), static_cast<long long>(i),
                  static_cast<long long>(cents / 100), static_cast<long long>(cents % 100));
    items += row;
  }
  // Written beside the folder, not in it, so they never become part of the cached data.
  const std::string customers_csv = dir + "/../customers.csv", items_csv = dir + "/../items.csv";
  WriteFileBytes(customers_csv, customers);
  WriteFileBytes(items_csv, items);
  bool ok = true;
  const std::string descriptions_csv = dir + "/../descriptions.csv";
  WriteFileBytes(descriptions_csv, "DSCRPT\r\nINVOICE\r\n");
  for (const auto& [file, csv] : {std::pair{"customers", customers_csv},
                                  std::pair{"descriptions", descriptions_csv},
                                  std::pair{"receivables", items_csv}}) {
    if (!ok) break;
    const testing::CommandResult r = testing::RunTolva({"import", file, csv}, dir);
    // EXPECT, not ASSERT: the function returns a value, and the CSV files must still be removed
    // after a failure.
    EXPECT_EQ(r.status, 0) << file << ": " << r.err.substr(0, 2000);
    ok = r.status == 0;
  }
  std::error_code ec;
  fs::remove(customers_csv, ec);
  fs::remove(descriptions_csv, ec);
  fs::remove(items_csv, ec);
  return ok;
}

}  // namespace

std::string MadeOnce(const std::string& name,
                     const std::function<bool(const std::string&)>& make) {
  const fs::path cache = fs::path(BinaryDir()) / "e2e-cache";
  std::error_code ec;
  fs::create_directories(cache, ec);
  const fs::path done = cache / (name + "-" + BuildStamp());
  // Waiters block in flock until the maker is done. O_CLOEXEC keeps programs started by `make`
  // from inheriting the descriptor and holding the lock if this process dies.
  const int lock = open((cache / (name + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) {
    ADD_FAILURE() << "cannot lock the cache " << cache;
    if (lock >= 0) close(lock);
    return "";
  }
  std::string path;
  // Looked up only under the lock, since another process may have made it during the wait.
  if (fs::is_directory(done)) {
    path = done.string();
  } else {
    // Folders of earlier builds go; a half-made one is made again.
    for (const auto& e : fs::directory_iterator(cache)) {
      const std::string file = e.path().filename().string();
      // The dash after the name keeps other folders out: "large-5-" does not match "large-50-...",
      // nor does it match the lock file.
      if (e.is_directory() && file.rfind(name + "-", 0) == 0) fs::remove_all(e.path(), ec);
    }
    const fs::path making = cache / (name + ".making");
    fs::remove_all(making, ec);
    fs::create_directories(making, ec);
    if (make(making.string())) {
      // The rename comes last, so a folder under its final name is always one whose maker
      // succeeded. Both names share a parent, so nothing is copied.
      fs::rename(making, done, ec);
      if (!ec) path = done.string();
    }
    if (path.empty()) ADD_FAILURE() << "could not make the folder " << name;
  }
  flock(lock, LOCK_UN);
  close(lock);
  return path;
}

const std::string& ConsoleFolder() {
  // An empty path is kept too: after a failure, later calls in this process return "" without
  // trying again.
  static const std::string path = MadeOnce("console", TypeConsoleFolder);
  return path;
}

const std::string& LargeFolder(int64_t charges) {
  static std::map<int64_t, std::string> made;
  auto it = made.find(charges);
  if (it == made.end()) {
    const std::string path =
        MadeOnce("large-" + std::to_string(charges), [charges](const std::string& dir) {
          return ImportLargeFolder(dir, charges);
        });
    it = made.emplace(charges, path).first;
  }
  // The reference stays valid as more sizes are added, because std::map does not move its
  // elements.
  return it->second;
}

}  // namespace tolva::e2e
