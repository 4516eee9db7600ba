// A table and the single-account inquiry beside another program working in
// the same folder (a second context on the same files, as another console
// would be): what the other saved shows on the next key that redraws the
// page, the bar staying on its record or going to the nearest, and a key
// that opens a form opens it on the record shown under the bar. A printout
// reads one state of the files from its first line to its last.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "app/idle_keyboard.h"
#include "context/context.h"
#include "maintenance/maintenance.h"
#include "reports/reports.h"
#include "platform/key_codes.h"
#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/slow_keyboard.h"
#include "tests/two_consoles.h"

namespace tolva::testing {
namespace {

std::string Cusno(int i) {
  std::string n = std::to_string(i);
  return std::string(5 - n.size(), '0') + n;
}

class SharedTables : public TwoConsolesOn {
 protected:
  // Two consoles on a folder of their own holding customers 1 to n: one
  // case of a table of cases (the fixture's two serve one case).
  struct OwnFolder {
    explicit OwnFolder(int customers) {
      a.fake.platform.keyboard = &idle;
      b.ctx.files.LetGo();
      a.ctx.files.BeginUnit();
      for (int n = 1; n <= customers; ++n)
        Add(a.ctx, Customer{.cusno = Cusno(n), .name = "CUSTOMER " + std::to_string(n),
                            .labels = "Y"}.record());
      a.ctx.files.CommitUnit();
    }
    ScratchDir d;
    FilesContext a{d.path()}, b{d.path()};
    SlowKeyboard k;
    IdleKeyboard idle{k, a.ctx.files};
  };
  bool Shows(const std::string& screen, std::string_view text) {
    return screen.find(text) != std::string::npos;
  }
  void AddCustomers(int n) {
    mine.ctx.files.BeginUnit();
    for (int i = 1; i <= n; ++i) {
      const std::string name = "CUSTOMER " + std::to_string(i);
      Add(mine.ctx, Customer{.cusno = Cusno(i), .name = name, .labels = "Y"}.record());
    }
    mine.ctx.files.CommitUnit();
    mine.ctx.files.LetGo();
  }
  // The other program renames customer `i` and deletes customer `j`, each
  // a save of its own.
  void TheyRenameAndDelete(int i, const char* name, int j) {
    Context& c = theirs.ctx;
    c.CUS = CusRecord{};
    c.CUS.CUSNO = Cusno(i);
    c.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
    ASSERT_EQ(c.files.ErrorCode(), 0);
    c.CUS.NAME = name;
    c.files.CUS().Put();
    ASSERT_EQ(c.files.ErrorCode(), 0);
    TheyDelete(j);
  }
  void TheyDelete(int j) {
    Context& c = theirs.ctx;
    c.CUS = CusRecord{};
    c.CUS.CUSNO = Cusno(j);
    c.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
    ASSERT_EQ(c.files.ErrorCode(), 0);
    c.files.CUS().Delete();
    ASSERT_EQ(c.files.ErrorCode(), 0);
    c.files.LetGo();
  }
  void Downs(int n) {
    for (int i = 0; i < n; ++i) keys.Push(kKeyDown);
  }
};

// The keys that redraw the page show the other's rename and delete; the bar
// stays on its line (line 3 now holds the fourth customer), or goes to the
// first, and Enter opens the form on the record shown there.
TEST_P(SharedTables, APageRedrawShowsWhatAnotherSaved) {
  struct Case {
    const char* what;
    std::vector<int> redraw;
    const char* under_bar;  // the bar's line 3 (a page move) or line 1
  };
  const Case cases[] = {
      {"PgDn and PgUp", {kKeyPgDn, kKeyPgUp}, "00004"},
      {"the first page", {kKeyCtrlPgUp}, "00001"},
      {"PgUp on the first page", {kKeyPgUp}, "00001"},
      {"the last page and the first", {kKeyCtrlPgDn, kKeyCtrlPgUp}, "00001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnFolder f(30);
    FilesContext &a = f.a, &b = f.b;
    SlowKeyboard& k = f.k;
    std::string table, form;
    int handed = 0;
    const int first_redraw = 3;  // after Down, Down: the bar on line 3
    const int after = first_redraw + static_cast<int>(c.redraw.size());
    k.on_key = [&](int) {
      ++handed;
      if (handed == first_redraw) {  // before the first redraw key acts
        Context& o = b.ctx;
        o.CUS = CusRecord{};
        o.CUS.CUSNO = Cusno(3);
        o.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
        o.CUS.NAME = "RENAMED BY THE OTHER";
        o.files.CUS().Put();
        o.CUS.CUSNO = Cusno(2);
        o.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
        o.files.CUS().Delete();
        ASSERT_EQ(o.files.ErrorCode(), 0);
        o.files.LetGo();
      }
      if (handed == after) table = ScreenOf(a.ctx);     // the Enter after the redraw
      if (handed == after + 1) form = ScreenOf(a.ctx);  // the form's first key
    };
    k.Push({kKeyDown, kKeyDown});
    for (int key : c.redraw) k.Push(key);
    k.Push({kKeyEnter, kKeyEsc, kKeyEsc});
    MMACTS(a.ctx);
    EXPECT_EQ(k.pending(), 0u);
    EXPECT_TRUE(Shows(table, "RENAMED BY THE OTHER")) << table;
    EXPECT_FALSE(Shows(table, "CUSTOMER 2 ")) << table;
    EXPECT_TRUE(Shows(table, "CUSTOMER 18")) << "a full page: " << table;
    EXPECT_TRUE(Shows(form, c.under_bar)) << form;
  }
}

// Back from a form that wrote nothing, the page is read again from its
// first line and the bar is on the record the form opened.
TEST_P(SharedTables, AReturnFromAFormShowsWhatAnotherSavedTheBarOnItsRecord) {
  AddCustomers(30);
  std::string table, form;
  int escapes = 0;
  keys.on_key = [&](int key) {
    if (key == kKeyEsc && ++escapes == 1) TheyRenameAndDelete(3, "RENAMED BY THE OTHER", 5);
    if (key == kKeyEnter && escapes == 1) table = ScreenText();
    if (key == kKeyEsc && escapes == 2) form = ScreenText();
  };
  Downs(6);                          // the bar on customer 7
  keys.Push({kKeyEnter, kKeyEsc});   // its form, left as it was
  keys.Push({kKeyEnter, kKeyEsc});   // the form on the bar's record again
  keys.Push(kKeyEsc);
  MMACTS(mine.ctx);
  EXPECT_TRUE(Shows(table, "RENAMED BY THE OTHER")) << table;
  EXPECT_FALSE(Shows(table, "CUSTOMER 5 ")) << table;
  EXPECT_TRUE(Shows(form, "00007")) << form;
}

// The record under the bar deleted while its form was open: back in the
// table the bar is on the one now in its place.
TEST_P(SharedTables, TheBarsRecordDeletedMeanwhileTheBarGoesToTheNearest) {
  AddCustomers(30);
  std::string table, form;
  int escapes = 0;
  keys.on_key = [&](int key) {
    if (key == kKeyEsc && ++escapes == 1) TheyDelete(7);
    if (key == kKeyEnter && escapes == 1) table = ScreenText();
    if (key == kKeyEsc && escapes == 2) form = ScreenText();
  };
  Downs(6);
  keys.Push({kKeyEnter, kKeyEsc, kKeyEnter, kKeyEsc, kKeyEsc});
  MMACTS(mine.ctx);
  EXPECT_FALSE(Shows(table, "CUSTOMER 7 ")) << table;
  EXPECT_TRUE(Shows(form, "00008")) << form;
}

// Records deleted by another between the bar and the page's last line (no
// redraw since): Enter still opens the form on the record the operator sees
// under the bar.
TEST_P(SharedTables, EnterOpensTheRecordShownUnderTheBar) {
  AddCustomers(30);
  std::string form;
  keys.on_key = [&](int key) {
    if (key == kKeyEnter) {
      TheyDelete(9);
      TheyDelete(11);
    }
    if (key == kKeyEsc && form.empty()) form = ScreenText();
  };
  Downs(6);
  keys.Push({kKeyEnter, kKeyEsc, kKeyEsc});
  MMACTS(mine.ctx);
  EXPECT_TRUE(Shows(form, "00007")) << form;
  EXPECT_TRUE(Shows(form, "CUSTOMER 7")) << form;
}

// The bar's record deleted by another before Del (and records added): Del
// opens nothing and shows the page as it is now, the bar on the record now
// next to where the deleted one stood (the one after it, or the one before
// when it was the last); Del again opens that one. A number a delete freed
// may go to the next record added: that record is not the one shown.
TEST_P(SharedTables, DelOnARowAnotherDeletedOpensNothingTheBarGoesToTheNearest) {
  struct Case {
    const char* what;
    int customers;
    int key;                // the key that puts the bar on the deleted row
    int deleted;
    std::vector<int> added;
    const char* opened;     // the record the second Del opens
  };
  const Case cases[] = {
      {"the first page's last line", 30, kKeyEnd, 17, {20000, 20001}, "00018"},
      {"a short page's last line", 10, kKeyEnd, 10, {}, "00009"},
      {"a short page's last line, records added after", 10, kKeyEnd, 10, {20000}, "20000"},
      {"the last record, its number the next add's", 30, kKeyCtrlPgDn, 30, {20000}, "20000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OwnFolder f(c.customers);
    FilesContext &a = f.a, &b = f.b;
    SlowKeyboard& k = f.k;
    std::string redrawn, form;
    int handed = 0;
    k.on_key = [&](int) {
      ++handed;
      if (handed == 2) {  // the first Del, before it acts
        Context& o = b.ctx;
        o.CUS = CusRecord{};
        o.CUS.CUSNO = Cusno(c.deleted);
        o.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
        ASSERT_EQ(o.files.ErrorCode(), 0);
        o.files.CUS().Delete();
        for (int n : c.added)
          Add(o, Customer{.cusno = Cusno(n), .name = "ADDED " + std::to_string(n),
                          .labels = "Y"}.record());
        o.files.LetGo();
      }
      if (handed == 3) redrawn = ScreenOf(a.ctx);  // the second Del
      if (handed == 4) form = ScreenOf(a.ctx);     // the form's Esc
    };
    k.Push({c.key, kKeyDel, kKeyDel, kKeyEsc, kKeyEsc});
    MMACTS(a.ctx);
    EXPECT_EQ(k.pending(), 0u);
    EXPECT_FALSE(Shows(redrawn, "Press Enter to Delete")) << redrawn;
    EXPECT_FALSE(Shows(redrawn, "CUSTOMER " + std::to_string(c.deleted) + " ")) << redrawn;
    EXPECT_TRUE(Shows(form, "Press Enter to Delete")) << form;
    EXPECT_TRUE(Shows(form, std::string("Number     ") + c.opened)) << form;
  }
}

// A pick list whose row under the bar another deleted meanwhile: Enter
// chooses nothing and shows the page as it is now; Enter again chooses the
// record now on that line.
TEST_P(SharedTables, APickOfARowAnotherDeletedChoosesNothing) {
  AddCustomers(30);
  int enters = 0;
  std::string page;
  keys.on_key = [&](int key) {
    if (key != kKeyEnter) return;
    if (++enters == 1) TheyDelete(3);
    if (enters == 2) page = ScreenText();
  };
  keys.Push({kKeyEnter, kKeyEnter});
  Context& c = mine.ctx;
  c.CUS = CusRecord{};
  c.CUS.CUSNO = Cusno(3);
  c.REQUEST_MODE = kRequestSelect;
  MMACTS(c);
  EXPECT_EQ(enters, 2);
  EXPECT_FALSE(Shows(page, "CUSTOMER 3 ")) << page;
  EXPECT_EQ(c.REQUEST_MODE, kRequestDone);
  EXPECT_EQ(c.CUS.CUSNO, Cusno(4));
}

// The single-account inquiry over customer 00010's 25 entries.
class SharedInquiry : public SharedTables {
 protected:
  SharedInquiry() {
    Add(mine.ctx, Customer{.cusno = "00010", .name = "TEN LTD", .labels = "Y"}.record());
    mine.ctx.DES.DSCRPT = "SALE";
    mine.ctx.files.DES().Add();
    std::vector<RecRecord> items;
    for (int i = 1; i <= 25; ++i) {
      const std::string ref = "R" + std::to_string(100 + i);
      items.push_back(Item("00010", 82000 + i, 10.07 * i, ref, "SALE"));
    }
    recnos = AddItems(mine.ctx, items);
    mine.ctx.files.LetGo();
  }
  // The other changes entry `i`'s reference and deletes entry `j` (from 1).
  void TheyChangeAndDelete(int i, const char* ref, int j) {
    Context& c = theirs.ctx;
    if (i > 0) {
      c.files.REC().Get(recnos[i - 1]);
      ASSERT_EQ(c.files.ErrorCode(), 0);
      c.REC.REF = ref;
      c.files.REC().Put();
      ASSERT_EQ(c.files.ErrorCode(), 0);
    }
    c.files.REC().Get(recnos[j - 1]);
    ASSERT_EQ(c.files.ErrorCode(), 0);
    c.files.REC().Delete();
    ASSERT_EQ(c.files.ErrorCode(), 0);
    c.files.LetGo();
  }
  void Inquire() {
    keys.Type("00010");
    keys.Push(kKeyEnter);
  }
  std::vector<int32_t> recnos;
};

TEST_P(SharedInquiry, APageRedrawShowsWhatAnotherSaved) {
  std::string list, form;
  int pgups = 0;
  keys.on_key = [&](int key) {
    if (key == kKeyPgDn) TheyChangeAndDelete(3, "CHANGED", 2);
    if (key == kKeyPgUp) ++pgups;
    if (key == kKeyEnter && pgups == 1 && list.empty()) list = ScreenText();
    if (key == kKeyEsc && pgups == 1 && form.empty()) form = ScreenText();
  };
  Inquire();
  keys.Push({kKeyDown, kKeyDown, kKeyPgDn, kKeyPgUp});  // the bar on line 3
  keys.Push({kKeyEnter, kKeyEsc, kKeyEsc});
  SNGLACCT(mine.ctx);
  EXPECT_TRUE(Shows(list, "CHANGED")) << list;
  EXPECT_FALSE(Shows(list, "R102")) << list;
  EXPECT_TRUE(Shows(list, "R119")) << "a full page: " << list;
  EXPECT_TRUE(Shows(form, "R104")) << "line 3 now holds the fourth entry: " << form;
}

TEST_P(SharedInquiry, AReturnFromAFormShowsWhatAnotherSavedTheBarOnTheNearest) {
  std::string list, form;
  int escapes = 0;
  keys.on_key = [&](int key) {
    if (key == kKeyEsc && ++escapes == 1) TheyChangeAndDelete(1, "CHANGED", 5);
    if (key == kKeyEnter && escapes == 1 && list.empty()) list = ScreenText();
    if (key == kKeyEsc && escapes == 2) form = ScreenText();
  };
  Inquire();
  keys.Push({kKeyDown, kKeyDown, kKeyDown, kKeyDown});  // the bar on entry 5
  keys.Push({kKeyEnter, kKeyEsc, kKeyEnter, kKeyEsc, kKeyEsc});
  SNGLACCT(mine.ctx);
  EXPECT_TRUE(Shows(list, "CHANGED")) << list;
  EXPECT_FALSE(Shows(list, "R105")) << list;
  EXPECT_TRUE(Shows(form, "R106")) << form;
}

// The entry under the bar deleted by another, and its number taken by the
// next charge added (for another customer): Enter opens nothing and shows
// the list as it is now; Enter again opens the entry now under the bar,
// never the record that took the number.
TEST_P(SharedInquiry, EnterOnAnEntryWhoseNumberWasTakenAgainOpensNothing) {
  // The newest record and the first entry of the list: the bar starts on it.
  const int32_t early =
      AddItems(mine.ctx, {Item("00010", 81000, 3.33, "EARLY", "SALE")}).front();
  mine.ctx.files.LetGo();
  std::string form;
  int enters = 0;
  keys.on_key = [&](int key) {
    if (key == kKeyEnter && ++enters == 2) {
      Context& c = theirs.ctx;
      c.files.REC().Get(early);
      ASSERT_EQ(c.files.ErrorCode(), 0);
      c.files.REC().Delete();
      c.REC = Item("00020", 82100, 55.55, "NEWREF", "SALE");
      c.files.REC().Add();
      ASSERT_EQ(c.files.REC().Pointer(), early) << "the freed number taken again";
      c.files.LetGo();
    }
    if (key == kKeyEsc && form.empty()) form = ScreenText();
  };
  Inquire();  // its Enter is the first
  keys.Push({kKeyEnter, kKeyEnter, kKeyEsc, kKeyEsc});
  SNGLACCT(mine.ctx);
  EXPECT_FALSE(Shows(form, "NEWREF")) << form;
  EXPECT_TRUE(Shows(form, "R101")) << "the entry now first: " << form;
}

// The printer refuses the account listing's first page; while its prompt
// waits for the operator, the other renames the first customer and the
// last in one save. The listing holds on to what it read and prints the old
// names, both of them. In a folder the other's save cannot commit meanwhile
// and is refused after its wait; on a server it commits, and the listing
// reads on in the state it began in.
TEST_P(SharedTables, APrintoutReadsOneStateFromItsFirstLineToItsLast) {
  const bool server = GetParam() == Engine::kServer;
  AddCustomers(40);
  mine.fake.printer.fail_writes = 1;
  bool begun = false, saved = true;
  keys.on_key = [&](int key) {
    if (key != kKeyEnter) return;
    Context& c = theirs.ctx;
    begun = c.files.BeginSave(200);
    if (!begun) return;
    for (int i : {1, 40}) {
      c.CUS = CusRecord{};
      c.CUS.CUSNO = Cusno(i);
      c.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
      c.CUS.NAME = "RENAMED " + std::to_string(i);
      c.files.CUS().Put();
    }
    saved = c.files.EndSave(&c.files.CUS());
    c.files.LetGo();
  };
  keys.Push(kKeyEnter);  // the prompt's retry
  LSTACCTS(mine.ctx);
  const std::string& printed = mine.fake.printer.bytes;
  EXPECT_TRUE(begun);
  EXPECT_EQ(saved, server) << "committed while the listing read";
  EXPECT_NE(printed.find("CUSTOMER 1 "), std::string::npos);
  EXPECT_NE(printed.find("CUSTOMER 40"), std::string::npos);
  EXPECT_EQ(printed.find("RENAMED"), std::string::npos);
  // Once the listing is done, the other's save goes through.
  mine.ctx.files.LetGo();
  Context& c = theirs.ctx;
  ASSERT_TRUE(c.files.BeginSave(200));
  c.CUS = CusRecord{};
  c.CUS.CUSNO = Cusno(40);
  c.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
  c.CUS.NAME = "RENAMED 40";
  c.files.CUS().Put();
  EXPECT_TRUE(c.files.EndSave(&c.files.CUS()));
  // And the next listing reads what was saved.
  mine.fake.printer.bytes.clear();
  LSTACCTS(mine.ctx);
  EXPECT_NE(mine.fake.printer.bytes.find("RENAMED 40"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, SharedTables,
                         ::testing::Values(Engine::kFolder, Engine::kServer), EngineName);
INSTANTIATE_TEST_SUITE_P(Engines, SharedInquiry,
                         ::testing::Values(Engine::kFolder, Engine::kServer), EngineName);

}  // namespace
}  // namespace tolva::testing
