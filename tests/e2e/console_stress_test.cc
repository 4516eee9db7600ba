// Three real consoles in tmux on one data folder, each an operator making
// random saves on records the others touch too: customers changed, added
// and deleted, charges added and deleted, payments entered and posted with
// Apply Payments; beside them imports and reads from the command line, and
// now and then a console killed (SIGKILL), often with a save in flight, and
// started again. Each console's log says what its screen told: a save
// made, a save refused (changed or deleted by another operator, not made
// while another ran alone, a duplicate number).
//
// Afterwards, from the activity journal (`tolva journal --csv`) and the
// files: every save told made is in the journal under that console's
// process, and its record holds it still or the journal shows who changed
// it since; a refused save is nowhere, and the form showed the other's
// save; each console's own changes in the journal are exactly the saves it
// was told of (one more at most, the save in flight when it was killed);
// `tolva check` sound (which also plays the journal back against the
// files), the keys agree with the records; every customer's account
// history closes on the balance of the customer's open items, and these
// add up to the summary printout's total.
//
// TOLVA_STRESS_SECONDS sets how long the consoles work (75 by default);
// TOLVA_STRESS_SEED repeats a run (the seed is printed).
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/money.h"
#include "commands/command_test_util.h"
#include "testing/records.h"
#include "tests/e2e/data_check.h"
#include "tests/e2e/fault_fixture.h"
#include "tests/e2e/key_order_check.h"

namespace tolva::e2e {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kConsoles = 3;
constexpr int kSeeded = 8;         // customers 00001..00008, with charges
constexpr int kPoolFirst = 90000;  // numbers the consoles add and delete
constexpr int kPoolSize = 12;
constexpr int kImportedFirst = 20000;  // numbers the imports add
constexpr const char* kCustomersTitle = "CUSTOMERS";
constexpr const char* kChargesTitle = "CHARGES BY DATE";
constexpr const char* kPaymentsTitle = "ACCOUNT PAYMENTS";
constexpr int kOpTimeoutMs = 60000;

int Seconds() {
  const char* s = std::getenv("TOLVA_STRESS_SECONDS");
  return s ? std::max(5, std::atoi(s)) : 75;
}

unsigned StressSeed() {
  const char* fixed = std::getenv("TOLVA_STRESS_SEED");
  const unsigned seed = fixed ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10))
                              : static_cast<unsigned>(Clock::now().time_since_epoch().count());
  std::printf("stress seed %u (TOLVA_STRESS_SEED=%u repeats it)\n", seed, seed);
  return seed;
}

std::string Screen(TolvaApp& app) { return app->Capture(); }

bool Has(const std::string& screen, std::string_view text) {
  return screen.find(text) != std::string::npos;
}

// The value of the form's field `label` ("Name", "Number") as shown.
std::string FieldShown(const std::string& screen, const std::string& label) {
  std::istringstream lines(screen);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("║  " + label + " ");
    if (at == std::string::npos) continue;
    std::string rest = line.substr(at + std::string("║  ").size() + label.size());
    const size_t end = rest.find("║");
    if (end != std::string::npos) rest.resize(end);
    const size_t first = rest.find_first_not_of(' ');
    const size_t last = rest.find_last_not_of(' ');
    return first == std::string::npos ? "" : rest.substr(first, last - first + 1);
  }
  return "";
}

// The row (1-based) of the form's field `label`; 0 when not shown.
int FieldRow(const std::string& screen, const std::string& label) {
  std::istringstream lines(screen);
  int row = 0;
  for (std::string line; std::getline(lines, line);) {
    ++row;
    if (line.find("║  " + label + " ") != std::string::npos) return row;
  }
  return 0;
}

// What one save ended in, as the screen said it.
enum class Told { kMade, kChanged, kDeleted, kNotMade, kDuplicate, kKilled };

const char* Name(Told t) {
  switch (t) {
    case Told::kMade:
      return "made";
    case Told::kChanged:
      return "refused: changed by another operator";
    case Told::kDeleted:
      return "refused: deleted by another operator";
    case Told::kNotMade:
      return "refused: not made (another ran alone)";
    case Told::kDuplicate:
      return "refused: duplicate number";
    case Told::kKilled:
      return "in flight when killed";
  }
  return "";
}

// One save as its console's log keeps it.
struct Save {
  int pid = 0;         // the console's process
  std::string what;    // "customer change", "charge add", ...
  std::string token;   // the value only this save wrote ("" for a delete)
  std::string number;  // the customer number, where the save names one
  Told told = Told::kMade;
  std::string shown;  // after a refused change: the name the form showed
};

// A console and its operator.
class Operator {
 public:
  Operator(const std::string& dir, int id, unsigned seed)
      : id_(id), rng_(seed), app_(dir, Options()) {}

  static AppOptions Options() {
    AppOptions o;
    o.env = {"TOLVA_SAVE_WAIT=0.1"};  // a long import or posting run outlasts it
    return o;
  }

  // Works until `until`, then leaves the program by its menu.
  void Work(Clock::time_point until) {
    if (!Begin()) return;
    while (Clock::now() < until && !::testing::Test::HasFatalFailure() && !failed_) {
      const int pick = Below(100);
      trail_ += " " + std::to_string(pick);
      if (pick < 28)
        CustomerChange();
      else if (pick < 40)
        CustomerAdd();
      else if (pick < 50)
        CustomerDelete();
      else if (pick < 66)
        ChargeAdd();
      else if (pick < 72)
        ChargeDelete();
      else if (pick < 88)
        PaymentAdd();
      else if (pick < 98)
        ApplyPayments();
      else
        KillAndRestart(nullptr);
    }
    if (failed_) return;
    EXPECT_TRUE(app_.Quit()) << Screen(app_);
  }

  const std::vector<Save>& saves() const { return saves_; }
  const std::vector<int>& pids() const { return pids_; }
  int kills() const { return kills_; }
  int posted() const { return posted_; }
  int posting_refused() const { return posting_refused_; }
  int presses_again() const { return presses_again_; }
  int stuck() const { return stuck_; }
  int recovered() const { return recovered_; }
  const std::string& recover_screen() const { return recover_screen_; }
  const std::string& stuck_screen() const { return stuck_screen_; }

 private:
  Save Begun(std::string what, std::string token = "", std::string number = "") {
    Save s;
    s.pid = app_->Pid();
    s.what = std::move(what);
    s.token = std::move(token);
    s.number = std::move(number);
    return s;
  }

  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  std::string Token() {
    char b[16];
    std::snprintf(b, sizeof b, "%c%04d", 'A' + id_, ++serial_);
    return b;
  }

  bool Fail(const std::string& what) {
    std::string ended;
    if (app_->Dead()) ended = "the program ended with status " + std::to_string(app_->ExitStatus());
    const testing::CommandResult who = testing::RunTolva({"who"}, app_.dir());
    // Where the program is, when it still runs (gdb where there is one).
    std::string where;
    if (!app_->Dead() && ::system("command -v gdb >/dev/null 2>&1") == 0) {
      const std::string cmd = "gdb -p " + std::to_string(app_->Pid()) +
                              " -batch -ex bt 2>/dev/null | grep '^#' | cut -c1-160";
      if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char b[256];
        while (std::fgets(b, sizeof b, p)) where += b;
        ::pclose(p);
      }
    }
    ADD_FAILURE() << "console " << id_ << " (process " << app_->Pid() << "): " << what << "; "
                  << ended << "; last steps:" << trail_ << "\n"
                  << Screen(app_) << "\ntolva who:\n"
                  << who.out << who.err << where;
    failed_ = true;
    return false;
  }
  bool Await(std::string_view text) {
    return app_.Await(text, kOpTimeoutMs) ? true : Fail("waited for " + std::string(text));
  }

  // Presses `key` on the table's bar until `text` shows: a key on a row
  // that another console deleted meanwhile only redraws the page, as it is
  // now, for the operator to press again, as a person does once the page
  // has changed. (Waiting longer would let the other consoles, whose
  // deletes all take the first page's last line, delete the row now shown
  // there as well, again and again.) After three presses in vain the
  // operator gives up and leaves the table; such a table is counted and its
  // first screen kept (the table's bar on a row it cannot open is a fault
  // of its own, not of the saves checked here).
  bool PressUntil(std::string_view key, std::string_view text) {
    for (int tries = 0; tries < 3; ++tries) {
      const std::string before = Screen(app_);
      app_.Keys({key});
      if (AwaitOrRedrawn(before, text)) return true;
      ++presses_again_;
    }
    if (stuck_++ == 0) stuck_screen_ = Screen(app_);
    ToMainMenu();
    return false;
  }

  // Whether `text` shows before the screen, changed from `before`, has
  // stood still for a moment (a page drawn again); at most 20 seconds, long
  // enough for a key that waits for a long import to be taken.
  bool AwaitOrRedrawn(const std::string& before, std::string_view text) {
    const auto give_up = Clock::now() + milliseconds(20000);
    std::string last = before;
    auto since = Clock::now();
    while (Clock::now() < give_up) {
      const std::string now = Screen(app_);
      if (Has(now, text)) return true;
      if (now != last) {
        last = now;
        since = Clock::now();
      } else if (now != before && Clock::now() - since > milliseconds(400)) {
        return false;
      }
      std::this_thread::sleep_for(milliseconds(50));
    }
    return false;
  }

  bool Begin() {
    if (!app_.ToMainMenu(kOpTimeoutMs)) return Fail("no main menu");
    pids_.push_back(app_->Pid());
    return true;
  }

  // Kills the console, with `save` in flight if there is one, and starts
  // it again.
  void KillAndRestart(Save* save) {
    if (save != nullptr) {
      ::usleep(static_cast<useconds_t>(Below(15000)));  // the kill's moment in the save
      save->told = Told::kKilled;
      saves_.push_back(*save);
    }
    app_->Kill(SIGKILL);
    if (app_.Finish(kOpTimeoutMs) != 128 + SIGKILL) {
      Fail("not ended by the kill");
      return;
    }
    ++kills_;
    if (!app_.Start()) {
      Fail("not started again");
      return;
    }
    Begin();
  }

  // The operator's time over the form: others save meanwhile.
  void Types() { std::this_thread::sleep_for(milliseconds(Below(400))); }

  // One in twenty saves has its console killed right after the key.
  bool KilledInFlight(Save& save) {
    if (Below(20) != 0) return false;
    KillAndRestart(&save);
    return true;
  }

  // Polls until the screen says how the save went: made once the form is
  // gone and the table shows what was saved (`token`, where the table's
  // page shows it), or refused by one of the boxes or the form's message.
  Told Outcome(std::string_view table, const std::string& token) {
    const auto give_up = Clock::now() + milliseconds(kOpTimeoutMs);
    std::string last;  // made: the same screen twice over, not a moment of a redraw
    while (Clock::now() < give_up) {
      const std::string s = Screen(app_);
      if (Has(s, "Program Halt")) break;
      if (Has(s, "This record was changed by another operator")) return Told::kChanged;
      if (Has(s, "This record was deleted by another operator")) return Told::kDeleted;
      if (Has(s, "The save was not made")) return Told::kNotMade;
      if (Has(s, "DUPLICATE NOT ALLOWED")) return Told::kDuplicate;
      if (!Has(s, "Record will be") && !Has(s, "Press Enter to Delete") &&
          !Has(s, "Program Stop") && !Has(s, "DESCRIPTIONS") && Has(s, table) && Has(s, token) &&
          s == last)
        return Told::kMade;
      last = s;
      std::this_thread::sleep_for(milliseconds(10));
    }
    Fail("no outcome of the save");
    return Told::kKilled;
  }

  // After a refusal: the form left, back on the table.
  void LeaveRefused(Save& save, std::string_view table) {
    switch (save.told) {
      case Told::kChanged:
        app_.Keys({"Enter"});
        if (!app_.AwaitGone("This record was changed", kOpTimeoutMs)) return (void)Fail("box");
        save.shown = FieldShown(Screen(app_), "Name");
        app_.Keys({"C-]"});
        break;
      case Told::kDeleted:
        app_.Keys({"Enter"});
        break;
      case Told::kNotMade:
        app_.Keys({"Escape"});
        break;
      case Told::kDuplicate:
        app_.Keys({"C-]"});
        break;
      default:
        break;
    }
    if (!app_.AwaitGone("Program Stop", kOpTimeoutMs)) return (void)Fail("stop box stays");
    if (!app_.AwaitGone("Record will be", kOpTimeoutMs)) return (void)Fail("form stays");
    // Back on the table; from a form that an empty file opened at once,
    // on the menu it was chosen from.
    if (table == kPaymentsTitle) {
      const auto give_up = Clock::now() + milliseconds(kOpTimeoutMs);
      while (!Has(Screen(app_), table) && Where() != At::kPaymentsMenu) {
        if (Clock::now() > give_up) return (void)Fail("neither the table nor the menu");
        std::this_thread::sleep_for(milliseconds(20));
      }
      return;
    }
    Await(table);
  }

  // The save's outcome logged, the console back on `table`.
  void Finish(Save& save, std::string_view table) {
    // A charge added goes to the end of its day, not always on the page.
    save.told = Outcome(table, table == kChargesTitle ? std::string() : save.token);
    if (failed_) return;
    if (save.told != Told::kMade) LeaveRefused(save, table);
    saves_.push_back(save);
  }

  // From the main menu to a table; back.
  bool ToCustomers() {
    app_.Keys({"a", "Enter"});
    return Await(kCustomersTitle);
  }
  // Where the console is between its steps.
  enum class At { kMainMenu, kPaymentsMenu, kElsewhere };
  At Where() {
    const std::string s = Screen(app_);
    if (Has(s, kCustomersTitle) || Has(s, kChargesTitle) || Has(s, kPaymentsTitle) ||
        Has(s, "Record will be") || Has(s, "Program Stop"))
      return At::kElsewhere;
    if (Has(s, "Payment Entries")) return At::kPaymentsMenu;
    return Has(s, "MAIN MENU") ? At::kMainMenu : At::kElsewhere;
  }
  // Waits up to 20 seconds for the console to be at one of `places`.
  bool AwaitWhere(std::initializer_list<At> places, At* at) {
    const auto give_up = Clock::now() + milliseconds(20000);
    for (;;) {
      *at = Where();
      for (At p : places)
        if (p == *at) return true;
      if (Clock::now() > give_up) return false;
      std::this_thread::sleep_for(milliseconds(20));
    }
  }

  // An operator who finds the console elsewhere than expected (a key
  // taken where another was meant, on a slow machine) presses Esc, one at
  // a time, until the main menu is back; a program that ends so is started
  // again. Counted, and the first such screen kept.
  void Recover() {
    if (recovered_++ == 0) recover_screen_ = Screen(app_);
    for (int i = 0; i < 12; ++i) {
      if (app_->Dead()) {
        if (!app_.Start()) return (void)Fail("not started again");
        Begin();
        return;
      }
      if (Where() == At::kMainMenu) return;
      const std::string before = Screen(app_);
      app_.Keys({"Escape"});
      app_->WaitForChange(before, 5000);
    }
    Fail("no way back to the main menu");
  }

  // Back to the main menu itself: one Escape from a table or the payments
  // menu, two from the payments table (`payments`), each sent once the
  // screen shows the place it leaves. (Between the payments table and its
  // menu the screen may show the main menu alone for a moment.)
  void ToMainMenu(bool payments = false) {
    At at = Where();
    if (at == At::kElsewhere) {
      app_.Keys({"Escape"});
      if (!payments) {
        if (!AwaitWhere({At::kMainMenu}, &at)) Recover();
        return;
      }
      if (!AwaitWhere({At::kPaymentsMenu}, &at)) return Recover();
    }
    if (at == At::kPaymentsMenu) {
      app_.Keys({"Escape"});
      if (!AwaitWhere({At::kMainMenu}, &at)) Recover();
    }
  }

  void CustomerChange() {
    if (!ToCustomers()) return;
    for (int n = Below(kSeeded); n > 0; --n) app_.Keys({"Down"});
    if (!PressUntil("Enter", "Record will be Changed")) return;
    Save save = Begun("customer change", "N" + Token());
    save.number = FieldShown(Screen(app_), "Number");
    Types();
    app_.Keys({"Enter", "C-Home"});
    app_.Type(save.token);
    app_.Keys({"C-j"});
    if (KilledInFlight(save)) return;
    Finish(save, kCustomersTitle);
    if (!failed_) ToMainMenu();
  }

  // Waits for the cursor on the form's field `field`: true when it is
  // there; false when `refusal` shows instead, or (failing the run) when
  // `give_up` comes first.
  bool AwaitCursorOn(std::string_view field, Clock::time_point give_up,
                     std::string_view refusal = {}) {
    for (;;) {
      const std::string s = Screen(app_);
      if (!refusal.empty() && Has(s, refusal)) return false;
      if (app_->Cursor().y + 1 == FieldRow(s, std::string(field))) return true;
      if (Clock::now() > give_up) return Fail(std::string(field) + " field");
      std::this_thread::sleep_for(milliseconds(10));
    }
  }

  void CustomerAdd() {
    if (!ToCustomers()) return;
    app_.Keys({"IC"});
    if (!Await("Record will be Added")) return;
    Save save = Begun("customer add", "N" + Token(), std::to_string(kPoolFirst + Below(kPoolSize)));
    app_.Enter(save.number);
    // The number is checked on its Enter: on to the name, or the message.
    const auto give_up = Clock::now() + milliseconds(kOpTimeoutMs);
    if (!AwaitCursorOn("Name", give_up, "DUPLICATE NOT ALLOWED")) {
      if (failed_) return;
      save.told = Told::kDuplicate;
      LeaveRefused(save, kCustomersTitle);
      saves_.push_back(save);
      if (!failed_) ToMainMenu();
      return;
    }
    app_.Type(save.token);
    app_.Keys({"C-j"});  // checks the fields, stops at the labels choice
    if (!AwaitCursorOn("Labels", give_up)) return;
    app_.Keys({"Enter"});
    if (KilledInFlight(save)) return;
    Finish(save, kCustomersTitle);
    if (!failed_) ToMainMenu();
  }

  // Deletes the last customer if it is one of the pool or the imported
  // (customers without charges), as the delete form shows it.
  void CustomerDelete() {
    if (!ToCustomers()) return;
    app_.Keys({"End"});
    if (!PressUntil("DC", "Press Enter to Delete")) return;
    Save save = Begun("customer delete");
    save.number = FieldShown(Screen(app_), "Number");
    if (std::atoi(save.number.c_str()) < kImportedFirst) {
      app_.Keys({"C-]"});
      if (app_.AwaitGone("Press Enter to Delete", kOpTimeoutMs))
        ToMainMenu();
      else
        Fail("delete form stays");
      return;
    }
    app_.Keys({"Enter"});
    if (KilledInFlight(save)) return;
    Finish(save, kCustomersTitle);
    if (!failed_) ToMainMenu();
  }

  static std::string Amount(int cents) {
    char b[32];
    std::snprintf(b, sizeof b, "%d.%02d", cents / 100, cents % 100);
    return b;
  }

  void ChargeAdd() {
    if (!app_.Choose('c', 0, kChargesTitle, kOpTimeoutMs)) return (void)Fail("charges table");
    // The form seen open before the rest is typed: a charge's outcome is
    // read off the table alone (its row may be off the page), so keys taken
    // before the form was there would read as a save made.
    app_.Keys({"IC"});
    if (!Await("Record will be Added")) return;
    Save save = Begun("charge add", Token(), CusNo(1 + Below(kSeeded)));
    std::vector<std::string> keys = ChargeKeys(save.number, save.token, Amount(7 + Below(99990)));
    keys.erase(keys.begin());  // its Insert, pressed above
    app_->SendKeys(keys);
    if (KilledInFlight(save)) return;
    Finish(save, kChargesTitle);
    if (!failed_) ToMainMenu();
  }

  void ChargeDelete() {
    if (!app_.Choose('c', 0, kChargesTitle, kOpTimeoutMs)) return (void)Fail("charges table");
    for (int n = Below(12); n > 0; --n) app_.Keys({"Down"});
    if (!PressUntil("DC", "Press Enter to Delete")) return;
    Save save = Begun("charge delete");
    Types();
    app_.Keys({"Enter"});
    if (KilledInFlight(save)) return;
    Finish(save, kChargesTitle);
    if (!failed_) ToMainMenu();
  }

  // A payment of an amount only this save enters: its cents name it.
  void PaymentAdd() {
    app_.Keys({"p", "Enter"});
    if (!Await(" Payment Entries ")) return;
    app_.Keys({"Enter"});
    const auto give_up = Clock::now() + milliseconds(kOpTimeoutMs);
    for (;;) {
      const std::string s = Screen(app_);
      if (Has(s, "Record will be Added")) break;  // an empty file opens the form
      // The table with an entry on its first line: the form is Ins away.
      const std::string first = app_->Line(6);
      if (Has(s, kPaymentsTitle) && first.find_first_of("0123456789") != std::string::npos) {
        app_.Keys({"IC"});
        if (!Await("Record will be Added")) return;
        break;
      }
      if (Clock::now() > give_up) return (void)Fail("payments table");
      std::this_thread::sleep_for(milliseconds(10));
    }
    const int cents = (id_ + 1) * 100000 + ++payments_ * 100 + 7;
    Save save = Begun("payment add", Amount(cents), CusNo(1 + Below(kSeeded)));
    app_.Enter("3/15/91");
    app_.Enter(save.number);
    if (!Await("DESCRIPTIONS")) return;
    app_.Keys({"Enter"});
    if (!app_.AwaitGone("DESCRIPTIONS", kOpTimeoutMs)) return (void)Fail("pick list");
    app_.Enter(save.token);
    if (KilledInFlight(save)) return;
    Finish(save, kPaymentsTitle);
    if (!failed_) ToMainMenu(/*payments=*/true);
  }

  void ApplyPayments() {
    if (!app_.ToApplyPayments(kOpTimeoutMs)) return (void)Fail("payments menu");
    app_.Keys({"Enter"});
    if (Below(10) == 0) return KillAndRestart(nullptr);  // a posting run killed
    const auto give_up = Clock::now() + milliseconds(kOpTimeoutMs * 2);
    for (;;) {
      const std::string s = Screen(app_);
      if (Has(s, "Program Halt")) return (void)Fail("halted");
      if (Has(s, "Program Stop")) {  // another runs alone: said, and the menu back
        ++posting_refused_;
        app_.Keys({"Enter"});
        if (!app_.AwaitGone("Program Stop", kOpTimeoutMs)) return (void)Fail("box");
        break;
      }
      if (!Has(s, "PLEASE WAIT") && app_.FirstPaymentItemHighlighted()) {
        ++posted_;
        break;
      }
      if (Clock::now() > give_up) return (void)Fail("posting never ended");
      std::this_thread::sleep_for(milliseconds(10));
    }
    ToMainMenu();
  }

  int id_;
  std::mt19937 rng_;
  TolvaApp app_;
  std::vector<Save> saves_;
  std::vector<int> pids_;
  int serial_ = 0;
  int payments_ = 0;
  int kills_ = 0;
  int posted_ = 0;
  int posting_refused_ = 0;
  int presses_again_ = 0;
  int stuck_ = 0;
  std::string stuck_screen_;
  int recovered_ = 0;
  std::string recover_screen_;
  bool failed_ = false;
  std::string trail_;  // what the operator did, for a failure's message
};

// --- The journal as `tolva journal --csv` writes it -------------------

std::vector<std::string> CsvFields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        fields.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        fields.back() += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.emplace_back();
    } else if (c != '\r') {
      fields.back() += c;
    }
  }
  return fields;
}

struct Change {
  int pid = 0;
  std::string kind, file, action, cusno, change;
  int record = 0;
};

std::vector<Change> JournalRows(const std::string& csv) {
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> head = CsvFields(line);
  std::map<std::string, size_t> col;
  for (size_t i = 0; i < head.size(); ++i) col[head[i]] = i;
  std::vector<Change> rows;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = CsvFields(line);
    if (f.size() != head.size()) {
      ADD_FAILURE() << "journal row of " << f.size() << " fields: " << line;
      continue;
    }
    rows.push_back(Change{.pid = std::atoi(f[col["PROCESS"]].c_str()),
                          .kind = f[col["KIND"]],
                          .file = f[col["FILE"]],
                          .action = f[col["ACTION"]],
                          .cusno = f[col["CUSNO"]],
                          .change = f[col["CHANGE"]],
                          .record = std::atoi(f[col["RECORD"]].c_str())});
  }
  return rows;
}

// The summary printout's last amount: its total of every balance, in cents.
int64_t SummaryTotal(const std::string& printed) {
  int64_t total = INT64_MIN;
  std::istringstream in(printed);
  for (std::string line; std::getline(in, line);) {
    if (line.find("TOTAL") == std::string::npos) continue;
    const size_t end = line.find_last_of("0123456789");
    if (end == std::string::npos) continue;
    size_t start = line.find_last_of(' ', end);
    start = start == std::string::npos ? 0 : start + 1;
    std::string amount = line.substr(start, end - start + 1);
    std::string digits;
    for (char c : amount)
      if (c != ',' && c != '.') digits += c;
    const bool negative = amount[0] == '-' || line.find('-', end) != std::string::npos;
    if (!digits.empty() && digits != "-") total = std::atoll(digits.c_str()) * (negative ? -1 : 1);
  }
  return total;
}

class ConsoleStress : public FaultTest {};

TEST_F(ConsoleStress, ThreeConsolesKillsRunsAndReadsKeepEverySaveTheScreenTold) {
  const unsigned seed = StressSeed();
  const int32_t today = TodayDayNumber();
  Seed(dir(), [&](Store& s) {
    for (int i = 1; i <= kSeeded; ++i) AddCustomer(s, CusNo(i), CusName(i));
    AddDescription(s, "SALE");
    AddDescription(s, "PAYMENT");
    for (int i = 0; i < 40; ++i)
      AddCharge(s,
                testing::Item(CusNo(1 + i % kSeeded), today - 90 + i, 10 + (i * 731) % 9000 / 100.0,
                              "OLD", "SALE", CusName(1 + i % kSeeded)));
  });
  const auto until = Clock::now() + std::chrono::seconds(Seconds());

  std::vector<std::unique_ptr<Operator>> ops;
  for (int c = 0; c < kConsoles; ++c)
    ops.push_back(std::make_unique<Operator>(dir(), c, seed + 1000u * c));
  std::vector<std::thread> threads;
  for (auto& op : ops) threads.emplace_back([&op, until] { op->Work(until); });

  // Beside them: imports of customers and of charges, and reads.
  std::mt19937 rng(seed);
  int imports = 0, imports_refused = 0, reads = 0, next_customer = kImportedFirst;
  auto last_long = Clock::now();
  for (int n = 0; Clock::now() < until; ++n) {
    // Paced as people and scripts run commands, a few a second.
    std::this_thread::sleep_for(milliseconds(std::uniform_int_distribution<int>(100, 500)(rng)));
    const int pick = std::uniform_int_distribution<int>(0, 19)(rng);
    if (pick < 6) {
      const bool customers = pick < 2;
      std::string csv;
      if (customers) {
        csv = "CUSNO,NAME,LABELS\r\n";
        for (int i = 0; i < 50; ++i, ++next_customer)
          csv += std::to_string(next_customer) + ",IMPORTED " + std::to_string(next_customer) +
                 ",Y\r\n";
      } else {
        csv = "DATE,CUSNO,REF,DESC,AMOUNT\r\n";
        // A long one every 15 seconds or so.
        const bool long_one = Clock::now() - last_long > std::chrono::seconds(15);
        if (long_one) last_long = Clock::now();
        const int rows = long_one ? 5000 : 20;
        for (int i = 0; i < rows; ++i)
          csv += "1991-03-1" + std::to_string(i % 5) + "," + CusNo(1 + i % kSeeded) + ",I" +
                 std::to_string(n) + ",SALE," + std::to_string(1 + (i * 37) % 500) + "." +
                 std::to_string(10 + i % 90) + "\r\n";
      }
      const std::string file = Path("import.csv");
      WriteFileBytes(file, csv);
      const testing::CommandResult r =
          testing::RunTolva({"import", customers ? "customers" : "receivables", file}, dir());
      if (r.status == 0)
        ++imports;
      else if (r.status == 3)
        ++imports_refused;  // another ran alone: said so
      else
        ADD_FAILURE() << "import: " << r.status << " " << r.err;
    } else {
      const std::vector<std::vector<std::string>> kinds = {
          {"journal", "--csv", "-o", Path("read.txt")},
          {"account", CusNo(1 + n % kSeeded), "-o", Path("read.txt")},
          {"print", "summary", "-o", Path("read.txt")},
          {"print", "detailed", "-o", Path("read.txt")}};
      const testing::CommandResult r = testing::RunTolva(kinds[n % kinds.size()], dir());
      EXPECT_EQ(r.status, 0) << kinds[n % kinds.size()][0] << ": " << r.err;
      ++reads;
    }
  }
  for (std::thread& t : threads) t.join();
  ASSERT_FALSE(HasFailure());

  // --- What the files and the journal say -----------------------------
  const testing::CommandResult journal = testing::RunTolva({"journal", "--csv"}, dir());
  ASSERT_EQ(journal.status, 0) << journal.err;
  const std::vector<Change> rows = JournalRows(journal.out);
  const Records on_file = ReadRecords(dir());
  int invariants = 0;
  // The record `c` names holds `token` now.
  auto holds = [&](const Change& c, const std::string& token) {
    if (c.file == "CUSTMERS.DAT")
      for (const auto& [recno, r] : on_file.cus)
        if (recno == c.record) return r.NAME.trimmed() == token;
    if (c.file == "RECVABLE.DAT")
      for (const auto& [recno, r] : on_file.rec)
        if (recno == c.record) return r.REF.trimmed() == token;
    if (c.file == "PAYMNTS.DAT")
      for (const auto& [recno, r] : on_file.pay)
        if (recno == c.record) return Cents::Round(r.PMTAMT).text() == token;
    return false;
  };
  // The journal's rows that wrote `token` ("NAME A0001" after a quote).
  auto writes = [&](const Save& s, const Change& c) {
    if (s.what == "payment add") return c.change.find("PMTAMT " + s.token) != std::string::npos;
    return c.change.find("\"" + s.token + "\"") != std::string::npos;
  };
  std::map<std::string, int> told;
  int later_by_other = 0, later_by_self = 0, posted_since = 0, in_flight_made = 0;
  std::map<int, int> made_by_pid, in_flight_by_pid, journal_by_pid;
  for (const auto& op : ops) {
    for (const Save& s : op->saves()) {
      ++told[Name(s.told)];
      if (s.told == Told::kMade) ++made_by_pid[s.pid];
      if (s.told == Told::kKilled) ++in_flight_by_pid[s.pid];
      if (s.token.empty()) continue;  // deletes: counted below
      size_t at = rows.size();
      for (size_t i = 0; i < rows.size() && at == rows.size(); ++i)
        if (writes(s, rows[i])) at = i;
      if (s.told == Told::kMade || (s.told == Told::kKilled && at < rows.size())) {
        ++invariants;
        if (s.told == Told::kKilled) ++in_flight_made;
        if (at == rows.size()) {
          ADD_FAILURE() << s.what << " " << s.token << " told made, not in the journal";
          continue;
        }
        EXPECT_EQ(rows[at].pid, s.pid) << s.token << " journaled under another process";
        EXPECT_EQ(rows[at].kind, "FORM") << s.token;
        // On file still, or changed since: the journal says by whom.
        int since = 0;
        for (size_t i = at + 1; i < rows.size(); ++i)
          if (rows[i].file == rows[at].file && rows[i].record == rows[at].record) since = int(i);
        if (since == 0) {
          EXPECT_TRUE(holds(rows[at], s.token))
              << s.what << " " << s.token << " told made, not on file and not changed since";
        } else if (rows[since].kind != "FORM") {
          ++posted_since;
        } else {
          ++(rows[since].pid == s.pid ? later_by_self : later_by_other);
        }
      } else if (s.told != Told::kKilled) {
        // Refused: written nowhere, and the form showed the other's save.
        ++invariants;
        EXPECT_EQ(at, rows.size()) << s.what << " " << s.token << " refused, yet journaled";
        if (s.told == Told::kChanged) {
          ++invariants;
          bool by_other = false;
          for (const Change& c : rows)
            by_other |= c.pid != s.pid && c.change.find("\"" + s.shown + "\"") != std::string::npos;
          EXPECT_TRUE(by_other) << s.token << " refused; the form showed \"" << s.shown
                                << "\", which no other operator saved";
        }
      }
    }
  }
  for (const Change& c : rows)
    if (c.kind == "FORM") ++journal_by_pid[c.pid];
  // A console's own changes are exactly the saves it was told of, and at
  // most its saves in flight besides.
  for (const auto& op : ops)
    for (int pid : op->pids()) {
      ++invariants;
      EXPECT_GE(journal_by_pid[pid], made_by_pid[pid]) << "process " << pid;
      EXPECT_LE(journal_by_pid[pid], made_by_pid[pid] + in_flight_by_pid[pid]) << "process " << pid;
    }
  // Every refused token is nowhere on file either.
  for (const auto& op : ops)
    for (const Save& s : op->saves())
      if (s.told != Told::kMade && s.told != Told::kKilled && !s.token.empty()) {
        for (const auto& [recno, r] : on_file.cus) EXPECT_NE(r.NAME.trimmed(), s.token);
        for (const auto& [recno, r] : on_file.rec) EXPECT_NE(r.REF.trimmed(), s.token);
      }

  // Sound files: no half record, counts and indexes right, the journal
  // played back to the files.
  const testing::CommandResult check = testing::RunTolva({"check"}, dir());
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "check: 7 files, 0 errors, 0 warnings\n") << check.err;
  EXPECT_TRUE(KeysAgree(dir()));
  invariants += 2;

  // Money: each customer's story closes on the balance of its open items,
  // and the balances add up to the summary's total.
  const std::map<std::string, int64_t> balances = Balances(on_file);
  int64_t sum = 0;
  for (int i = 1; i <= kSeeded; ++i) {
    const testing::CommandResult story = testing::RunTolva({"account", CusNo(i), "--csv"}, dir());
    EXPECT_EQ(story.status, 0) << story.err;
    std::string closing;
    std::istringstream in(story.out);
    for (std::string line; std::getline(in, line);) {
      const std::vector<std::string> f = CsvFields(line);
      if (!f.empty() && f[2] == "CLOSING BALANCE") closing = f.back();
    }
    const auto b = balances.find(CusNo(i));
    const int64_t cents = b == balances.end() ? 0 : b->second;
    EXPECT_EQ(closing, Cents(cents).text()) << "customer " << CusNo(i);
    sum += cents;
    ++invariants;
  }
  for (const auto& [cusno, cents] : balances)
    if (std::atoi(cusno.c_str()) > kSeeded) {
      EXPECT_EQ(cents, 0) << cusno;
    }
  const testing::CommandResult summary = testing::RunTolva({"print", "summary", "-o", "-"}, dir());
  EXPECT_EQ(summary.status, 0) << summary.err;
  EXPECT_EQ(SummaryTotal(summary.out), sum) << summary.out;
  ++invariants;

  int kills = 0, posted = 0, posting_refused = 0, restarts = 0, again = 0, stuck = 0, recovered = 0;
  for (const auto& op : ops) {
    kills += op->kills();
    posted += op->posted();
    posting_refused += op->posting_refused();
    again += op->presses_again();
    stuck += op->stuck();
    recovered += op->recovered();
    if (op->recovered() > 0)
      std::printf("a console found elsewhere than expected:\n%s\n", op->recover_screen().c_str());
    if (op->stuck() > 0)
      std::printf("a table that did not open its bar's row:\n%s\n", op->stuck_screen().c_str());
    restarts += static_cast<int>(op->pids().size()) - 1;
  }
  std::printf("stress: %d s, seed %u, %d consoles (%d processes in all)\n", Seconds(), seed,
              kConsoles, kConsoles + restarts);
  for (const auto& [what, n] : told) std::printf("  saves %s: %d\n", what.c_str(), n);
  std::printf("  saves in flight found made: %d\n", in_flight_made);
  std::printf(
      "  saves made and changed since: by another operator %d, by the same %d, "
      "by a posting run %d\n",
      later_by_other, later_by_self, posted_since);
  std::printf("  kills %d, posting runs %d (refused %d), imports %d (refused %d), reads %d\n",
              kills, posted, posting_refused, imports, imports_refused, reads);
  std::printf("  journal changes %zu; customers %zu, open items %zu, payments %zu on file\n",
              rows.size(), on_file.cus.size(), on_file.rec.size(), on_file.pay.size());
  std::printf(
      "  keys pressed again on a row deleted meanwhile: %d; tables left unopened: %d; "
      "consoles brought back to the menu with Esc: %d\n",
      again, stuck, recovered);
  std::printf("  invariants checked: %d\n", invariants);
  EXPECT_GT(told["made"], 10);
}

}  // namespace
}  // namespace tolva::e2e
