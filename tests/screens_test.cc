// Walks every screen definition for layout faults: an element outside its
// window or on its frame, two fields (or a field and a text) on the same
// cells, and tables and forms whose field numbers do not match what their
// procedures rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/screens.h"
#include "maintenance/screens.h"
#include "menus/screens.h"
#include "reports/screens.h"

namespace tolva {
namespace {

// The cells an element covers in one repetition (width 0: a position only).
struct Extent {
  int row, col, rows, cols;
};

bool IsField(Kind k) { return IsFieldKind(k); }

// Texts take the length of their string, displays and entries the width of their picture. Kinds
// not named here, such as pauses and menus, get a width of 0 and count as a position.
Extent ExtentOf(const Elem& e) {
  switch (e.kind) {
    case Kind::kArea:
    case Kind::kBox:
    case Kind::kBar:
      return {e.row, e.col, e.rows, e.cols};
    case Kind::kText:
    case Kind::kItem:
      return {e.row, e.col, 1, static_cast<int>(e.text.size())};
    case Kind::kDisplay:
    case Kind::kEntry:
      return {e.row, e.col, 1, e.pic.width};
    default:
      return {e.row, e.col, 1, 0};
  }
}

// Elements that put characters on the screen and must not share cells.
bool Occupies(const Elem& e) {
  // Bars, areas and boxes are left out because they lie over or around the texts: a table's bar
  // shares the cells of the line it marks. An entry without a picture writes nothing.
  return e.kind == Kind::kText || e.kind == Kind::kItem || e.kind == Kind::kDisplay ||
         (e.kind == Kind::kEntry && !e.pic.none());
}

struct Placed {
  size_t index;  // element index in the definition
  int rep;       // repetition, 0-based
  Extent at;
};

// Every element with each of its repetitions (elements outside a repeat
// group have one).
std::vector<Placed> PlaceAll(const ScreenDef& def) {
  std::vector<Placed> out;
  const auto& el = def.elems;
  for (size_t i = 0; i < el.size(); ++i) {
    if (el[i].kind != Kind::kRepeat) {
      out.push_back({i, 0, ExtentOf(el[i])});
      continue;
    }
    // A repeat element is followed by its g.count members, and each is placed down times across
    // times, filling a column before the next. With down 3 and across 2, repetition k = 4 is one
    // row step down (4 % 3) and one column step across (4 / 3). The size check stops a count that
    // runs past the end of the definition.
    const Elem& g = el[i];
    for (size_t j = i + 1; j <= i + g.count && j < el.size(); ++j) {
      for (int k = 0; k < g.down * g.across; ++k) {
        Extent x = ExtentOf(el[j]);
        x.row += (k % g.down) * g.row_step;
        x.col += (k / g.down) * g.col_step;
        out.push_back({j, k, x});
      }
    }
    // Skips the members just placed; without this they would be placed again as single elements.
    i += g.count;
  }
  return out;
}

std::string Where(const ScreenDef& def, const Placed& p) {
  const Elem& e = def.elems[p.index];
  std::string s = "element " + std::to_string(p.index);
  if (!e.text.empty()) s += " \"" + std::string(e.text) + "\"";
  if (p.rep > 0) s += " repetition " + std::to_string(p.rep + 1);
  return s + " at " + std::to_string(p.at.row) + "," + std::to_string(p.at.col);
}

// The field numbers in definition order: fields[n - 1] is field n.
std::vector<const Elem*> Fields(const ScreenDef& def) {
  std::vector<const Elem*> fields;
  for (const Elem& e : def.elems) {
    if (IsField(e.kind)) fields.push_back(&e);
  }
  return fields;
}

// A null pointer is no placeholder, so a field number off the screen is reported by CheckForm as a
// problem instead of being dereferenced.
bool IsPlaceholder(const Elem* e) { return e && e->kind == Kind::kEntry && e->pic.none(); }

int CountOf(const ScreenDef& def, Kind kind) {
  int n = 0;
  for (const Elem& e : def.elems) n += e.kind == kind;
  return n;
}

// A table reads its page size, list area and locator from its screen: the
// screen must hold exactly the one group, bar and locator field it reads,
// shaped as the table uses them.
void CheckTable(const ScreenDef& def, const TableDef& t, std::vector<std::string>& out) {
  auto fields = Fields(def);
  const size_t bar = static_cast<size_t>(t.BarField());
  // The bar must be the last field, so its number equals the field count. The return also keeps
  // fields[bar - 1] below from reading past the end.
  if (fields.size() != bar) {
    out.push_back("table has " + std::to_string(fields.size()) + " fields, wants " +
                  std::to_string(bar));
    return;
  }
  for (size_t n = 1; n < bar; ++n) {
    if (!IsPlaceholder(fields[n - 1]))
      out.push_back("field " + std::to_string(n) + " is not a placeholder");
  }
  const Elem& b = *fields[bar - 1];
  if (b.kind != Kind::kBar) {
    out.push_back("the last field is not the bar");
    return;
  }
  // With exactly one group and one bar, FirstOfKind below cannot miss, and b is that bar.
  if (CountOf(def, Kind::kRepeat) != 1 || CountOf(def, Kind::kBar) != 1) {
    out.push_back("the page is not read from one repeat group and one bar");
    return;
  }
  const Elem& group = *FirstOfKind(def, Kind::kRepeat);
  // The elements lie in one array, so the address after the group is its first member.
  if (&group + 1 != &b) out.push_back("the bar is not the first element of its group");
  if (group.across != 1 || t.PageSize() < 1) {
    out.push_back("the repeat group does not hold one column of lines");
  }
  if (group.var != b.var) out.push_back("the bar and its group have different index variables");
  if (b.rows != 1 || t.AreaWidth() != b.cols) out.push_back("the bar is not one line of the area");
  // The last line starts at b.row plus one step for each line but the first. In kTableOk, 3 lines
  // from row 2 with a step of 1 end at row 4 of 6, and 10 columns from column 2 end at column 11
  // of 14.
  if (b.row + (t.PageSize() - 1) * group.row_step > def.rows ||
      b.col + t.AreaWidth() - 1 > def.cols) {
    out.push_back("the list area leaves the window");
  }
  int locators = 0;
  for (const Elem& e : def.elems) locators += e.kind == Kind::kDisplay && e.tag == kLocatorTag;
  if (locators > 1) out.push_back("more than one locator field");
  if (t.Locator() && (t.LocatorMax() < 1 || t.LocatorMax() > 8)) {
    out.push_back("the locator is not 1 to 8 characters wide");
  }
  // The negations turn each side into a bool, so this reports when just one of the two is present;
  // both or neither is fine.
  if (!t.Locator() != !t.store_locator) {
    out.push_back("a locator field without a store, or a store without a field");
  }
}

void CheckForm(const ScreenDef& def, const FormDef& f, std::vector<std::string>& out) {
  auto fields = Fields(def);
  // Field numbers start at 1. A number off the screen gives null, which each check below tests for
  // before it uses the field.
  auto field = [&](int n) {
    return n >= 1 && n <= static_cast<int>(fields.size()) ? fields[n - 1] : nullptr;
  };
  if (!IsPlaceholder(field(1))) out.push_back("field 1 is not a placeholder");
  if (!IsPlaceholder(field(f.write_field))) out.push_back("the write step is not a placeholder");
  const Elem* confirm = field(f.confirm_field);
  if (!confirm || confirm->kind != Kind::kPause ||
      f.confirm_field != static_cast<int>(fields.size())) {
    out.push_back("the confirmation is not the last field, a pause field");
  }
  if (f.write_field + 1 != f.confirm_field)
    out.push_back("the write step is not before the confirmation");
  const Elem* msg = TaggedDisplay(def, kMessageTag);
  if (!msg || msg->pic.width != 30) out.push_back("no 30-character message field");
  // Field 1 and the write step are placeholders, so the fields a user edits lie between them.
  // Entries without a picture in that stretch have no text to colour and are passed over.
  for (int n = 2; n < f.write_field; ++n) {
    const Elem* e = field(n);
    if (e && e->kind == Kind::kEntry && !e->pic.none() && e->sel != Attr(kBlack, kWhite)) {
      out.push_back("field " + std::to_string(n) + " is not black on white while edited");
    }
  }
}

std::vector<std::string> Problems(const NamedScreen& ns) {
  std::vector<std::string> out;
  const ScreenDef& def = *ns.screen;
  // An at_row of 0 skips the position check and leaves only the size. A window of 16 rows at row
  // 10 ends on row 25 and still fits; one more row does not.
  if (def.rows < 1 || def.rows > 25 || def.cols < 1 || def.cols > 80 ||
      (def.at_row > 0 && (def.at_row + def.rows - 1 > 25 || def.at_col + def.cols - 1 > 80))) {
    out.push_back("the window does not fit the console");
  }
  // A frame round the whole window keeps texts and fields off its lines.
  const Elem* frame = nullptr;
  // Only a box of exactly the window's size counts as the frame. Smaller boxes are ordinary
  // elements, and without a frame just the window's edges are checked.
  for (const Elem& e : def.elems) {
    if (e.kind == Kind::kBox && e.row == 1 && e.col == 1 && e.rows == def.rows &&
        e.cols == def.cols) {
      frame = &e;
    }
  }
  auto placed = PlaceAll(def);
  for (const Placed& p : placed) {
    const Elem& e = def.elems[p.index];
    const Extent& x = p.at;
    // At least one cell, so that elements of width 0 still have their position checked.
    int last_row = x.row + std::max(x.rows, 1) - 1;
    int last_col = x.col + std::max(x.cols, 1) - 1;
    if (x.row < 1 || x.col < 1 || last_row > def.rows || last_col > def.cols) {
      out.push_back(Where(def, p) + " leaves the window");
    } else if (frame && e.kind != Kind::kArea && e.kind != Kind::kBox) {
      // Reached only by elements inside the window, so one fault is not reported twice. Dividers
      // are rows, with 0 for an unused slot: kOnFrame has {3, 0}, and its title on row 3 is
      // caught.
      bool on_frame = x.row == 1 || last_row == def.rows || x.col == 1 || last_col == def.cols;
      for (int d : frame->dividers) on_frame |= d != 0 && x.row <= d && d <= last_row;
      if (on_frame) out.push_back(Where(def, p) + " lies on the frame");
    }
  }
  for (size_t a = 0; a < placed.size(); ++a) {
    const Placed& p = placed[a];
    if (!Occupies(def.elems[p.index])) continue;
    // Starting at a + 1 compares each pair once. Equal rows are enough of a test, since the kinds
    // that occupy cells are all one row high.
    for (size_t b = a + 1; b < placed.size(); ++b) {
      const Placed& q = placed[b];
      if (!Occupies(def.elems[q.index]) || p.at.row != q.at.row) continue;
      // Two spans overlap when each starts before the other ends. In kOverlap both fields are 5
      // wide, at columns 2 and 6: 2 < 11 and 6 < 7, so they share column 6.
      if (p.at.col < q.at.col + q.at.cols && q.at.col < p.at.col + p.at.cols) {
        out.push_back(Where(def, p) + " overlaps " + Where(def, q));
      }
    }
  }
  if (ns.table) CheckTable(def, *ns.table, out);
  if (ns.form) CheckForm(def, *ns.form, out);
  return out;
}

// The screens come from lists kept by their modules; a new list must be added here, or its screens
// go unchecked.
std::vector<NamedScreen> AllScreens() {
  std::vector<NamedScreen> all;
  for (auto list :
       {ChargesScreens(), AccountsScreens(), DescriptionsScreens(), PaymentsScreens(),
        FormatsScreens(), ChargesByAccountScreens(), SingleAccountScreens(),
        SingleAccountListScreens(), PostingScreens(), SmallStatementScreens(),
        LetterStatementScreens(), DailyReportScreens(), LabelsScreens(), MainMenuScreens(),
        SubMenuScreens()}) {
    all.insert(all.end(), list.begin(), list.end());
  }
  return all;
}

TEST(ScreenDefinitions, EveryScreenIsSound) {
  auto all = AllScreens();
  // Guards the walk itself: a list that comes back short would otherwise pass unnoticed. The
  // number has to change when a screen is added or removed.
  EXPECT_EQ(all.size(), 25u);
  for (const NamedScreen& ns : all) {
    std::string joined;
    for (const std::string& p : Problems(ns)) joined += "\n  " + p;
    EXPECT_EQ(joined, "") << ns.name;
  }
}

// The walk must find what it looks for: each fixture has one fault.
constexpr Elem kOutside[] = {{.kind = Kind::kText, .row = 2, .col = 8, .text = "TOO LONG"}};
constexpr Elem kOnFrame[] = {
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 6, .cols = 20, .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 3, .col = 4, .text = "TITLE"}};
constexpr Elem kOverlap[] = {{.kind = Kind::kEntry, .row = 2, .col = 2, .pic = Picture::String(5)},
                             {.kind = Kind::kEntry, .row = 2, .col = 6, .pic = Picture::String(5)}};
// Five lines from row 3 with a step of 1 end on row 7, below the 6 rows of the window.
constexpr Elem kGroupTooLong[] = {
    {.kind = Kind::kEntry, .row = 1, .col = 1},
    {.kind = Kind::kRepeat, .down = 5, .count = 2},
    {.kind = Kind::kBar, .row = 3, .col = 2, .rows = 1, .cols = 10},
    {.kind = Kind::kDisplay, .row = 3, .col = 2, .pic = Picture::String(10)}};
// A sound table screen but for what each case changes.
constexpr Elem kTableOk[] = {
    {.kind = Kind::kEntry, .row = 1, .col = 1},
    {.kind = Kind::kRepeat, .down = 3, .count = 2},
    {.kind = Kind::kBar, .row = 2, .col = 2, .rows = 1, .cols = 10},
    {.kind = Kind::kDisplay, .row = 2, .col = 2, .pic = Picture::String(10)}};
// The second group adds no field, so the field count still fits and it is the count of groups that
// finds the fault.
constexpr Elem kTableTwoGroups[] = {
    {.kind = Kind::kEntry, .row = 1, .col = 1},
    {.kind = Kind::kRepeat, .down = 3, .count = 2},
    {.kind = Kind::kBar, .row = 2, .col = 2, .rows = 1, .cols = 10},
    {.kind = Kind::kDisplay, .row = 2, .col = 2, .pic = Picture::String(5)},
    {.kind = Kind::kRepeat, .down = 2, .count = 1},
    {.kind = Kind::kDisplay, .row = 2, .col = 8, .pic = Picture::String(5)}};
constexpr Elem kTableWideLocator[] = {
    {.kind = Kind::kDisplay, .row = 1, .col = 2, .pic = Picture::String(9), .tag = kLocatorTag},
    {.kind = Kind::kEntry, .row = 1, .col = 12},
    {.kind = Kind::kEntry, .row = 1, .col = 12},
    {.kind = Kind::kRepeat, .down = 3, .count = 2},
    {.kind = Kind::kBar, .row = 2, .col = 2, .rows = 1, .cols = 10},
    {.kind = Kind::kDisplay, .row = 2, .col = 2, .pic = Picture::String(10)}};
constexpr ScreenDef kTableScreens[] = {
    {.rows = 6, .cols = 14, .elems = kTableOk},
    {.rows = 6, .cols = 14, .elems = kTableTwoGroups},
    {.rows = 6, .cols = 14, .elems = kTableWideLocator},
};

TEST(ScreenDefinitions, TableFiguresComeFromItsScreen) {
  constexpr TableDef ok{.screen = &kTableScreens[0]};
  // Checked at compile time: the 3 is the group's down, the 10 the bar's cols, and the 2 the bar's
  // place after one placeholder.
  static_assert(ok.PageSize() == 3 && ok.AreaWidth() == 10 && ok.BarField() == 2);
  EXPECT_TRUE(Problems({.name = "ok", .screen = ok.screen, .table = &ok}).empty());
  // Does nothing; the checks only ask whether a store is set.
  void (*store)(Context&, std::string_view) = [](Context&, std::string_view) {};
  const struct {
    const char* what;
    TableDef table;
  } faults[] = {
      {"a second repeat group", {.screen = &kTableScreens[1]}},
      {"a locator store without a locator field", {.screen = &kTableScreens[0], .store_locator = store}},
      {"a locator wider than the text it is kept in", {.screen = &kTableScreens[2], .store_locator = store}},
      {"a locator field without a store", {.screen = &kTableScreens[2]}},
  };
  for (const auto& f : faults) {
    EXPECT_FALSE(Problems({.name = "t", .screen = f.table.screen, .table = &f.table}).empty())
        << f.what;
  }
}

// Named fields are checked against the screen they number: a field moved,
// replaced by another kind or bound to another variable no longer passes.
Var FieldA(Context&) { return {}; }
// FieldA and FieldB have the same body; what the cases below tell apart is which function a field
// is bound to.
Var FieldB(Context&) { return {}; }
// Texts, displays and items take no number. That leaves 1 the placeholder, 2 the entry bound to
// FieldA, 3 the menu, 4 the entry without a picture bound to FieldB, and 5 the pause.
constexpr Elem kNamedFields[] = {
    {.kind = Kind::kEntry, .row = 1, .col = 1},
    {.kind = Kind::kText, .row = 1, .col = 3, .text = "A"},
    {.kind = Kind::kDisplay, .row = 2, .col = 2, .pic = Picture::String(3), .var = FieldB},
    {.kind = Kind::kEntry, .row = 2, .col = 6, .pic = Picture::String(3), .var = FieldA},
    {.kind = Kind::kMenu, .row = 3, .col = 2, .var = FieldB},
    {.kind = Kind::kItem, .row = 3, .col = 4, .text = "Y"},
    {.kind = Kind::kEntry, .row = 4, .col = 2, .var = FieldB},
    {.kind = Kind::kPause, .row = 4, .col = 4},
};
constexpr ScreenDef kNamedFieldsScreen{.rows = 5, .cols = 10, .elems = kNamedFields};

TEST(ScreenDefinitions, NamedFieldsMatchTheirScreen) {
  const ScreenDef& d = kNamedFieldsScreen;
  const struct {
    const char* what;
    bool holds;
  } cases[] = {
      {"entry 2 bound to A", FieldBinds(d, 2, Kind::kEntry, FieldA)},
      {"menu 3 bound to B", FieldBinds(d, 3, Kind::kMenu, FieldB)},
      {"entry 4 without a picture bound to B", FieldBinds(d, 4, Kind::kEntry, FieldB)},
      {"placeholder 1", IsPlaceholderField(d, 1)},
      {"pause 5", IsPauseField(d, 5)},
  };
  for (const auto& c : cases) EXPECT_TRUE(c.holds) << c.what;
  // These are near misses of the true cases: field 3 is the menu, for instance, so it fails as an
  // entry even with its right variable, FieldB.
  const struct {
    const char* what;
    bool holds;
  } misnamed[] = {
      {"a display is no field", FieldBinds(d, 1, Kind::kDisplay, FieldB)},
      {"the entry named one place off", FieldBinds(d, 3, Kind::kEntry, FieldA)},
      {"the right place, the wrong variable", FieldBinds(d, 2, Kind::kEntry, FieldB)},
      {"the right variable, the wrong kind", FieldBinds(d, 3, Kind::kEntry, FieldB)},
      {"past the last field", FieldBinds(d, 6, Kind::kEntry, FieldA)},
      {"field 0", IsPlaceholderField(d, 0)},
      {"an entry is no pause", IsPauseField(d, 4)},
  };
  for (const auto& c : misnamed) EXPECT_FALSE(c.holds) << c.what;
}

// The eight characters of kOutside start at column 8 and reach column 15, one past its window of
// 14 columns.
constexpr ScreenDef kFaulty[] = {
    {.rows = 6, .cols = 14, .elems = kOutside},
    {.rows = 6, .cols = 20, .elems = kOnFrame},
    {.rows = 6, .cols = 20, .elems = kOverlap},
    {.rows = 6, .cols = 20, .elems = kGroupTooLong},
};

TEST(ScreenDefinitions, FaultsAreFound) {
  for (const ScreenDef& def : kFaulty) {
    EXPECT_FALSE(Problems({.name = "faulty", .screen = &def}).empty())
        << "fixture " << (&def - kFaulty);
  }
  // A form without its confirmation as the last field.
  FormDef form{.screen = &kFaulty[2], .write_field = 3, .confirm_field = 4};
  EXPECT_FALSE(Problems({.name = "f", .screen = &kFaulty[2], .form = &form}).empty());
}

}  // namespace
}  // namespace tolva
