// Scenario tests of the browse table, driven through the scripted keyboard
// and read off the virtual screen, against a model of the file in key
// order. CHGES over RECVABLE.DAT is the main subject; a small table over
// CUSTMERS.DAT with a five-line page shows what depends on the form.
#include "maintenance/browse_table.h"

#include <gtest/gtest.h>

#include "maintenance/maintenance.h"
#include "maintenance/maintenance_test_util.h"
#include "maintenance/test_forms.h"

namespace tolva {
namespace {

using table_test::RecItem;
using table_test::World;

constexpr int kDown = kKeyDown, kUp = kKeyUp, kPgDn = kKeyPgDn, kPgUp = kKeyPgUp;

// A sequence of keys and the page expected after them.
struct Step {
  std::vector<int> keys;
  int first;  // model index shown on line 1
  int bar;    // line of the bar
  const char* what;
};

std::vector<int> Times(int n, int key) { return std::vector<int>(n, key); }
std::vector<int> Then(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Runs CHGES over the steps and checks the page after each.
void RunSteps(World& w, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    for (int k : s.keys) w.keys.Push(k);
  }
  w.Push({kKeyCtrlEsc});
  w.ctx().REQUEST_MODE = 0;
  CHGES(w.ctx());
  EXPECT_EQ(w.keys.overrun(), 0);
  EXPECT_EQ(w.ctx().REQUEST_MODE, 0);
  size_t at = 0;
  for (const Step& s : steps) {
    at += s.keys.size();
    w.ExpectPage(at, s.first, s.bar, s.what);
  }
}

TEST(ChgesTable, FileShorterThanAPage) {
  World w;
  w.AddCharges(5);
  RunSteps(w, {
                  {{}, 0, 1, "first page, unused lines blank"},
                  {Times(4, kDown), 0, 5, "down to the last record"},
                  {{kDown}, 0, 1, "over the blank lines to line 18, then back on line 1"},
                  {{kPgDn}, 0, 5, "PgDn: the last record"},
                  {{kPgUp}, 0, 1, "PgUp: line 1"},
                  {{kKeyCtrlPgDn}, 0, 5, "Ctrl-PgDn: the last record"},
                  {{kKeyCtrlPgUp}, 0, 1, "Ctrl-PgUp: line 1"},
                  {{kUp}, 0, 1, "Up on the first record: nothing"},
                  {{kKeyEnd}, 0, 5, "End: the last line holding data"},
                  {{kKeyHome}, 0, 1, "Home: line 1"},
                  {{kDown, kKeyF1}, 0, 2, "a key the table does not use: a beep"},
              });
  ASSERT_EQ(w.beeps().size(), 1u);
  EXPECT_EQ(w.beeps()[0], std::make_pair(150, 16));
}

TEST(ChgesTable, ExactlyOnePage) {
  World w;
  w.AddCharges(18);
  RunSteps(w, {
                  {{}, 0, 1, "the whole file"},
                  {{kPgDn}, 0, 18, "PgDn moves the bar to the last line"},
                  {{kDown}, 0, 18, "Down at the end: nothing"},
                  {{kPgUp}, 0, 1, "PgUp: line 1"},
                  {{kKeyCtrlPgDn}, 0, 18, "Ctrl-PgDn"},
                  {{kKeyCtrlPgUp}, 0, 1, "Ctrl-PgUp"},
              });
}

TEST(ChgesTable, PagingAndScrolling) {
  World w;
  w.AddCharges(40);
  RunSteps(w, {
                  {{}, 0, 1, "first page"},
                  {Times(2, kDown), 0, 3, "bar on line 3"},
                  {{kPgDn}, 18, 3, "next page, bar keeps its line"},
                  {{kPgDn}, 22, 3, "near the end: the last full page"},
                  {{kPgDn}, 22, 18, "at the end: bar to the last line"},
                  {{kPgUp}, 4, 18, "previous page"},
                  {{kPgUp}, 0, 18, "near the start: the first page, bar keeps its line"},
                  {{kPgUp}, 0, 1, "at the start: bar to line 1"},
                  {{kUp}, 0, 1, "Up on the first record: nothing"},
                  {Times(17, kDown), 0, 18, "down to line 18"},
                  {{kDown}, 1, 18, "Down on the last line scrolls by one"},
                  {{kDown}, 2, 18, "and again"},
                  {Times(17, kUp), 2, 1, "up to line 1"},
                  {{kUp}, 1, 1, "Up on line 1 scrolls back by one"},
                  {{kUp}, 0, 1, "and again"},
                  {{kUp}, 0, 1, "at the start: nothing"},
                  {{kKeyCtrlPgDn}, 22, 18, "Ctrl-PgDn: last page, last line"},
                  {{kDown}, 22, 18, "Down at the end: nothing"},
                  {Then(Times(17, kUp), {kUp}), 21, 1, "Up from the last page"},
                  {{kKeyCtrlPgUp}, 0, 1, "Ctrl-PgUp: first page, line 1"},
                  {{kKeyCtrlPgDn, kPgUp, kPgDn}, 22, 18, "PgUp then PgDn from the end"},
              });
  EXPECT_TRUE(w.beeps().empty());
}

// Many more records than the file keeps at hand from its last moves: page
// through all of them and back, scroll at both turning points and jump to
// either end in between.
TEST(ChgesTable, PagingFarAndBack) {
  World w;
  w.AddCharges(200);
  std::vector<Step> steps = {{{}, 0, 1, "first page"}};
  for (int first = 18; first <= 180; first += 18) steps.push_back({{kPgDn}, first, 1, "PgDn"});
  steps.push_back({{kPgDn}, 182, 1, "the last full page"});
  steps.push_back({Then(Times(17, kDown), {kDown}), 182, 18, "Down at the end: nothing"});
  for (int first = 164; first >= 2; first -= 18) steps.push_back({{kPgUp}, first, 18, "PgUp"});
  steps.push_back({{kPgUp}, 0, 18, "the first page"});
  steps.push_back({{kPgDn, kPgDn, kPgDn, kPgDn}, 72, 18, "on again"});
  steps.push_back({{kDown, kDown}, 74, 18, "Down scrolls"});
  steps.push_back({Then(Times(17, kUp), {kUp, kUp}), 72, 1, "Up scrolls back"});
  steps.push_back({{kPgUp, kPgUp}, 36, 1, "back two pages"});
  steps.push_back({{kKeyCtrlPgDn, kPgUp}, 164, 18, "the end, then a page back"});
  steps.push_back({{kKeyCtrlPgUp, kPgDn}, 18, 1, "the start, then a page on"});
  RunSteps(w, steps);
  EXPECT_TRUE(w.beeps().empty());
}

TEST(ChgesTable, SelectionModeOpensOnTheNearestAndReturnsTheChoice) {
  struct Case {
    int value_index;  // the key value looked for: that record's date
    std::vector<int> keys;
    int first, bar;  // page on opening
    int chosen;      // model index returned
  };
  const Case cases[] = {
      {10, {kKeyEnter}, 10, 1, 10},           {10, {kDown, kDown, kKeyEnter}, 10, 1, 12},
      {30, {kKeyEnter}, 22, 9, 30},  // near the end: the last page
      {30, {kUp, kUp, kKeyEnter}, 22, 9, 28}, {0, {kKeyCtrlPgDn, kKeyEnter}, 0, 1, 39},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value_index);
    World w;
    w.AddCharges(40);
    for (int k : c.keys) w.keys.Push(k);
    Context& ctx = w.ctx();
    ctx.REC = RecRecord{};
    ctx.REC.DATE = w.model[c.value_index].r.DATE;
    ctx.REQUEST_MODE = kRequestSelect;
    CHGES(ctx);
    EXPECT_EQ(w.keys.overrun(), 0);
    w.ExpectPage(0, c.first, c.bar, "on opening");
    EXPECT_EQ(ctx.REQUEST_MODE, kRequestDone);
    EXPECT_EQ(ctx.REC, w.model[c.chosen].r);
  }
}

TEST(ChgesTable, SelectionModeBeyondTheLastKey) {
  World w;
  w.AddCharges(40);
  Context& ctx = w.ctx();
  ctx.REC = RecRecord{};
  ctx.REC.DATE = w.model.back().r.DATE + 100;
  ctx.REQUEST_MODE = kRequestSelect;
  w.Push({kKeyEsc});
  CHGES(ctx);
  w.ExpectPage(0, 22, 1, "last page, bar on line 1");
  EXPECT_EQ(ctx.REQUEST_MODE, kRequestSelect);
  EXPECT_EQ(ctx.REC, RecRecord{});  // nothing found
}

TEST(ChgesTable, CtrlEnterInSelectionModeOpensTheChangeForm) {
  World w;
  w.AddCharges(40);
  Context& ctx = w.ctx();
  ctx.REC = RecRecord{};
  ctx.REC.DATE = w.model[5].r.DATE;
  ctx.REQUEST_MODE = kRequestSelect;
  w.Push({kDown, kKeyCtrlEnter, kKeyEsc, kKeyEnter});
  CHGES(ctx);
  EXPECT_EQ(w.keys.overrun(), 0);
  ASSERT_EQ(w.snaps.size(), 4u);
  EXPECT_TRUE(w.snaps[2].Shows("Record will be Changed"));
  w.ExpectPage(3, 5, 2, "the cancelled form left page and bar");
  EXPECT_EQ(ctx.REQUEST_MODE, kRequestDone);
  EXPECT_EQ(ctx.REC, w.model[6].r);
}

TEST(ChgesTable, EmptyFileOffersTheAddFormAndLeaves) {
  for (int16_t entry : {kRequestDone, kRequestSelect}) {
    World w;
    w.Push({kKeyEsc});
    w.ctx().REQUEST_MODE = entry;
    CHGES(w.ctx());
    EXPECT_EQ(w.keys.overrun(), 0);
    ASSERT_EQ(w.snaps.size(), 1u);
    EXPECT_TRUE(w.snaps[0].Shows("Record will be Added"));
    EXPECT_EQ(w.ctx().REQUEST_MODE, kRequestAdd);
  }
}

TEST(ChgesTable, EmptyFileAddThenTheTable) {
  World w;
  w.AddCustomer("C0001", "FIRST ACCOUNT");
  w.AddDescription("SERVICE CALL");
  w.Push({kKeyEnter});  // today's date
  w.Type("C0001");
  w.Push({kKeyEnter, kKeyEnter});  // the number; the reference
  w.Push({kKeyEnter});             // the description chosen
  w.Retype("5");
  w.Push({kKeyEnter});  // written: the table shows it
  w.Push({kKeyEsc});
  CHGES(w.ctx());
  EXPECT_EQ(w.keys.overrun(), 0);
  EXPECT_EQ(w.ctx().REQUEST_MODE, kRequestDone);
  std::vector<RecRecord> in_file = w.FileInOrder();
  ASSERT_EQ(in_file.size(), 1u);
  w.model = {{0, in_file[0]}};
  EXPECT_EQ(in_file[0].AMOUNT, 5);
  w.ExpectPage(w.snaps.size() - 1, 0, 1, "the new record on line 1");
}

TEST(ChgesTable, DeletingTheLastRecordOffersTheAddForm) {
  World w;
  w.AddCharges(1);
  w.Push({kKeyDel, kKeyEnter, kKeyEsc});
  CHGES(w.ctx());
  EXPECT_EQ(w.keys.overrun(), 0);
  ASSERT_EQ(w.snaps.size(), 3u);
  EXPECT_TRUE(w.snaps[1].Shows("Press Enter to Delete"));
  EXPECT_TRUE(w.snaps[2].Shows("Record will be Added"));
  EXPECT_EQ(w.ctx().REQUEST_MODE, kRequestAdd);
  EXPECT_TRUE(w.FileInOrder().empty());
}

TEST(ChgesTable, DeletingTheHighlightedRecord) {
  struct Case {
    const char* what;
    int records;
    std::vector<int> keys;  // to put the bar on the record
    int deleted;            // its model index
    int first, bar;         // page after the delete (new model)
  };
  const Case cases[] = {
      {"in the middle", 40, Times(4, kDown), 4, 0, 5},
      {"on a later page", 40, {kPgDn, kDown}, 19, 18, 2},
      {"near the end: the page starts one earlier", 40, Then({kKeyCtrlPgDn}, Times(8, kUp)), 31, 21,
       10},
      {"the last record of the file", 40, {kKeyCtrlPgDn}, 39, 21, 18},
      {"short file, middle", 5, {kDown}, 1, 0, 2},
      {"short file, last record: bar to line 1", 5, Times(4, kDown), 4, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.AddCharges(c.records);
    for (int k : c.keys) w.keys.Push(k);
    w.Push({kKeyDel, kKeyEnter, kKeyCtrlEsc});
    CHGES(w.ctx());
    EXPECT_EQ(w.keys.overrun(), 0);
    w.RemoveFromModel(w.model[c.deleted].recno);
    w.ExpectPage(c.keys.size() + 2, c.first, c.bar, c.what);
    EXPECT_EQ(w.FileInOrder(), w.ModelRecords());
  }
}

TEST(ChgesTable, CancelledFormsLeavePageAndBar) {
  World w;
  w.AddCharges(40);
  RunSteps(w, {
                  {Then({kPgDn}, Times(5, kDown)), 18, 6, "page 2, line 6"},
                  {{kKeyEnter, kKeyEsc}, 18, 6, "change form cancelled"},
                  {{kKeyDel, kKeyEsc}, 18, 6, "delete cancelled"},
                  {{kKeyIns, kKeyEsc}, 18, 6, "add form cancelled"},
                  {{kKeyCtrlEnter, kKeyCtrlEsc}, 18, 6, "change form left with Ctrl-Esc"},
                  // The file's position is still the last line's record.
                  {Then(Times(12, kDown), {kDown}), 19, 18, "scroll down by one"},
                  {Then(Times(17, kUp), {kUp}), 18, 1, "scroll up by one"},
                  {{kPgDn}, 22, 1, "page down"},
              });
  EXPECT_EQ(w.FileInOrder(), w.ModelRecords());
}

// --- writes through the charge form -----------------------------------------

// Types a date into the date field of the charge form (blanked first).
void TypeDate(World& w, int32_t day) {
  CivilDate d = CivilFromDay(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", d.month, d.day, d.year % 100);
  w.Retype(text);
}

TEST(ChgesTable, AddingADuplicateKeyValue) {
  World w;
  w.AddCharges(40);
  const RecRecord& twin = w.model[20].r;
  w.AddCustomer(twin.CUSNO.view(), "TWIN ACCOUNT");
  w.AddDescription("SERVICE CALL");
  w.Push({kKeyIns});
  TypeDate(w, twin.DATE);
  w.Push({kKeyEnter});
  w.Type(twin.CUSNO.view());
  w.Push({kKeyEnter});
  w.Type("NEW");
  w.Push({kKeyEnter});  // the description table opens
  w.Push({kKeyEnter});  // and its first line is chosen
  w.Retype("7.5");
  w.Push({kKeyEnter});  // written
  w.Push({kKeyCtrlEsc});
  const size_t after = w.keys.pending() - 1;
  CHGES(w.ctx());
  EXPECT_EQ(w.keys.overrun(), 0);

  RecRecord added = twin;
  added.ACCT = "TWIN ACCOUNT";
  added.REF = "NEW";
  added.DESC = "SERVICE CALL";
  added.AMOUNT = 7.5;
  std::vector<RecRecord> in_file = w.FileInOrder();
  ASSERT_EQ(in_file.size(), 41u);
  // Among equal key values the order is the key's own: find the new one.
  int at = -1;
  for (size_t i = 0; i < in_file.size(); ++i) {
    if (in_file[i] == added) at = static_cast<int>(i);
  }
  ASSERT_TRUE(at == 20 || at == 21) << at;
  w.model.clear();
  for (const RecRecord& r : in_file) w.model.push_back({0, r});
  // The page begins with the first record of that key value, the bar on
  // the new record.
  w.ExpectPage(after, 20, at - 20 + 1, "around the new record");
}

TEST(ChgesTable, ChangingTheDateMovesTheRecordAndTheBarFollows) {
  struct Case {
    const char* what;
    int moved;         // model index of the record changed
    int32_t new_date;  // its new date
  };
  const Case cases[] = {
      {"to the end", 3, DayNumber(2026, 6, 30)},
      {"to the middle, among records of that date", 3, World::Charge(25).DATE},
      {"to the start", 30, DayNumber(2025, 6, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    w.AddCharges(40);
    RecItem item = w.model[c.moved];
    w.AddCustomer(item.r.CUSNO.view(), item.r.ACCT.view());
    w.AddDescription(item.r.DESC.trimmed());
    // Put the bar on the record: from the first page or the last.
    if (c.moved < 18) {
      for (int i = 0; i < c.moved; ++i) w.Push({kDown});
    } else {
      w.Push({kKeyCtrlPgDn});
      for (int i = 39; i > c.moved; --i) w.Push({kUp});
    }
    w.Push({kKeyEnter});
    TypeDate(w, c.new_date);
    w.Push({kKeyCtrlEnter});  // every check to the write; the table opens
    w.Push({kKeyEnter});      // on the charge's description
    w.Push({kKeyCtrlEsc});
    const size_t after = w.keys.pending() - 1;
    CHGES(w.ctx());
    EXPECT_EQ(w.keys.overrun(), 0);

    w.RemoveFromModel(item.recno);
    item.r.DATE = c.new_date;
    w.model.insert(std::upper_bound(w.model.begin(), w.model.end(), item, table_test::RecKeyLess),
                   item);
    EXPECT_EQ(w.FileInOrder(), w.ModelRecords());
    const int i = w.IndexOf(item.recno);
    const int first = std::min(w.LowerBound(c.new_date, item.r.CUSNO.view()), 40 - 18);
    w.ExpectPage(after, first, i - first + 1, "the page around the moved record");
  }
}

// --- the locator ---------------------------------------------------------

// Records every 200 days from 1 January 1988 (the last in 2031).
void AddSpreadCharges(World& w, int n) {
  w.ctx().files.BeginUnit();
  for (int k = 0; k < n; ++k) {
    RecRecord r = World::Charge(k, 0);
    r.DATE = DayNumber(1988, 1, 1) + 200 * k;
    w.AddRec(r);
  }
  w.ctx().files.CommitUnit();
}

// The page a LOCATE at `date` shows: first line and bar.
std::pair<int, int> Located(const World& w, int32_t date) {
  const int n = static_cast<int>(w.model.size());
  int i = w.LowerBound(date);
  if (i == n) i = n - 1;  // beyond the last key: the last record
  const int first = std::min(i, n - 18);
  return {first, i - first + 1};
}

TEST(ChgesTable, LocatorNarrowsAndWidens) {
  World w;
  AddSpreadCharges(w, 80);
  struct Typed {
    std::vector<int> keys;
    const char* shown;  // the locator text
    int32_t date;       // where it positions
  };
  const int32_t dec2_2000 = DayNumber(2000, 12, 2);  // a missing year is 00
  const std::vector<Typed> typed = {
      {{kKeyCtrlPgDn}, "        ", -1},
      {{'1'}, "1       ", 0},
      {{'2'}, "12      ", 0},
      {{'/'}, "12/     ", 0},
      {{'2'}, "12/2    ", dec2_2000},
      {{'5'}, "12/25   ", DayNumber(2000, 12, 25)},
      {{'/'}, "12/25/  ", DayNumber(2000, 12, 25)},
      {{'9'}, "12/25/9 ", DayNumber(2009, 12, 25)},
      {{'0'}, "12/25/90", DayNumber(1990, 12, 25)},  // two digits: 1990
      {{kKeyBackspace}, "12/25/9 ", DayNumber(2009, 12, 25)},
      {{kKeyBackspace, kKeyBackspace}, "12/25   ", DayNumber(2000, 12, 25)},
      {{kKeyBackspace, kKeyBackspace, kKeyBackspace}, "12      ", 0},
      {{kKeyBackspace, kKeyBackspace}, "        ", 0},                   // empty: stays
      {{'1', '2', '/', '3', '1', '/', '4', '5'}, "12/31/45", 99999999},  // beyond the last
  };
  size_t at = 0;
  for (const Typed& t : typed) {
    for (int k : t.keys) w.keys.Push(k);
  }
  w.Push({kKeyCtrlEsc});
  CHGES(w.ctx());
  EXPECT_EQ(w.keys.overrun(), 0);
  for (const Typed& t : typed) {
    at += t.keys.size();
    SCOPED_TRACE(t.shown);
    table_test::ChgesView v = table_test::ReadChges(w.snaps[at]);
    EXPECT_EQ(v.locator, t.shown);
    // The cursor stands after the typed characters.
    const int typed = static_cast<int>(std::string_view(t.shown).find_last_not_of(' ') + 1);
    EXPECT_TRUE(w.snaps[at].cursor.visible);
    EXPECT_EQ(w.snaps[at].cursor.row, v.top + 1);
    EXPECT_EQ(w.snaps[at].cursor.col, v.left + 3 + typed);
    auto [first, bar] = t.date < 0 ? std::pair{80 - 18, 18} : Located(w, t.date);
    w.ExpectPage(at, first, bar, t.shown);
  }
}

TEST(ChgesTable, LocatorSearchKeepsTheOtherKeyFieldOfTheBuffer) {
  World w;
  AddSpreadCharges(w, 80);
  // Three more on a date that has one already, with lower numbers.
  const int32_t date = w.model[20].r.DATE;
  for (const char* no : {"A0001", "A0002", "A0003"}) {
    RecRecord r = w.model[20].r;
    r.CUSNO = no;
    w.AddRec(r);
  }
  ASSERT_EQ(w.LowerBound(date), 20);
  CivilDate d = CivilFromDay(date);
  char text[16];
  std::snprintf(text, sizeof text, "%d/%d/%02d", d.month, d.day, d.year % 100);
  // A scroll leaves the record it read in the buffer; its customer number
  // takes part in the search for the date typed next (typed ahead, so the
  // only search comes after its last character).
  const std::string scrolled_cusno = w.model[18].r.CUSNO.str();
  for (int i = 0; i < 18; ++i) w.Push({kDown});
  w.keys.ahead_after = 19;
  w.Type(text);
  w.Push({kKeyCtrlEsc});
  CHGES(w.ctx());
  w.ExpectPage(18, 1, 18, "scrolled by one");
  const int found = w.LowerBound(date, scrolled_cusno);
  ASSERT_GT(found, 20);
  w.ExpectPage(w.snaps.size() - 1, found, 1, "the first record at (date, scrolled number)");
}

TEST(ChgesTable, FullLocatorDropsTheCharacterButSearchesAgain) {
  World w;
  AddSpreadCharges(w, 80);
  w.Type("12/25/90");
  w.Push({kDown, kDown});  // the bar moves; the locator stays
  w.Type("7");
  w.Push({kPgDn});  // any other key empties the locator
  w.Push({kKeyCtrlEsc});
  CHGES(w.ctx());
  auto [first, bar] = Located(w, DayNumber(1990, 12, 25));
  w.ExpectPage(10, first, bar + 2, "bar moved");
  EXPECT_EQ(table_test::ReadChges(w.snaps[10]).locator, "12/25/90");
  w.ExpectPage(11, first, bar, "searched again");
  EXPECT_EQ(table_test::ReadChges(w.snaps[11]).locator, "12/25/90");
  w.ExpectPage(12, first + 18, bar, "PgDn");
  EXPECT_EQ(table_test::ReadChges(w.snaps[12]).locator, "        ");
}

TEST(ChgesTable, TypedAheadLocatorSearchesOnce) {
  World w;
  AddSpreadCharges(w, 80);
  w.keys.ahead_after = 2;  // from the "1" on
  w.Push({kKeyCtrlPgDn});
  w.Type("12/25/91");
  w.Push({kKeyBackspace});
  w.Type("0");
  w.Push({kKeyCtrlEsc});
  CHGES(w.ctx());
  // While keys were waiting nothing was searched: "1" alone would have
  // gone to the first page.
  for (size_t at = 1; at <= 10; ++at) w.ExpectPage(at, 80 - 18, 18, "no search yet");
  EXPECT_EQ(table_test::ReadChges(w.snaps[9]).locator, "12/25/91");
  auto [first, bar] = Located(w, DayNumber(1990, 12, 25));
  w.ExpectPage(11, first, bar, "one search at the end");
  EXPECT_EQ(table_test::ReadChges(w.snaps[11]).locator, "12/25/90");
}

TEST(ChgesTable, AKeyFollowedByTypedAheadCharactersIsNotLost) {
  World w;
  AddSpreadCharges(w, 80);
  w.keys.ahead_after = 1;  // "1" is waiting when PgDn is handled
  w.Push({kPgDn, '1', kKeyBackspace, kKeyCtrlEsc});
  CHGES(w.ctx());
  w.ExpectPage(3, 18, 1, "PgDn done; the locator emptied again without a search");
}

// --- a table whose form moves the file's position ---------------------------

TEST(TestCustomerTable, CancelledAddAfterADuplicateKeepsThePosition) {
  World w;
  table_test::AddTestCustomers(w, 10);
  w.Push({kKeyIns});
  w.Type("K07");
  w.Push({kKeyEnter});  // DUPLICATE NOT ALLOWED; the field again
  w.Push({kKeyEsc});    // unchanged: back to field 1, the form is left
  for (int i = 0; i < 4; ++i) w.Push({kDown});
  w.Push({kDown});  // scroll: the record after line 5
  w.Push({kKeyCtrlEsc});
  table_test::RunTestCustomerTable(w.ctx());
  EXPECT_EQ(w.keys.overrun(), 0);
  ASSERT_EQ(w.snaps.size(), 12u);
  EXPECT_TRUE(w.snaps[5].Shows("DUPLICATE NOT ALLOWED"));
  table_test::ExpectCustomerPage(w.snaps[6], 0, 1);
  table_test::ExpectCustomerPage(w.snaps[11], 1, 5);
  EXPECT_EQ(w.beeps().size(), 1u);
}

TEST(TestDescriptionTable, FailedWriteShowsTheStopBoxAndThePageIsRebuilt) {
  World w;
  for (int k = 0; k < 30; ++k) {
    char text[8];
    std::snprintf(text, sizeof text, "D%03d", k);
    w.AddDescription(text);
  }
  w.Push({kKeyIns});
  w.Type("D015");
  w.Push({kKeyEnter});  // the add fails: the stop box
  w.Push({kKeyEnter});  // continue
  w.Push({kKeyCtrlEsc});
  table_test::RunTestDescriptionTable(w.ctx());
  EXPECT_EQ(w.keys.overrun(), 0);
  ASSERT_EQ(w.snaps.size(), 8u);
  EXPECT_TRUE(w.snaps[6].Shows("Program Stop"));
  EXPECT_TRUE(w.snaps[6].Shows("'CREATES DUPLICATE KEY'"));
  // As after a write: the page is rebuilt from the typed value (here the
  // last full page, since fewer than 17 follow it).
  table_test::ExpectDescriptionPage(w.snaps[7], 13);
  EXPECT_EQ(w.Descriptions().size(), 30u);
}

}  // namespace
}  // namespace tolva
