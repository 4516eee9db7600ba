// Small tables and forms built from the two designs for the tests: a table
// of five lines over CUSTMERS.DAT with a form whose two fields are checked
// for uniqueness, and a table over DESCRPTS.DAT with a form that writes
// whatever is typed (so the file itself refuses a duplicate with code 40).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "context/context.h"
#include "maintenance/browse_table.h"
#include "maintenance/maintenance_test_util.h"
#include "maintenance/update_form.h"
#include "context/record_vars.h"

namespace tolva::table_test {

// --- customers: form --------------------------------------------------------

struct TestCusFormLocals : FormLocals {};

// Each checked field is looked up through the index that has it as its key: field 2, the number,
// by CUS_CUSNAMNDX and field 3, the name, by CUS_NAMNDX. The last argument tells UniqueCheck
// whether the field is blank. Other fields pass straight on.
inline Flow TestCusField(Context& ctx, FormLocals& L, int field) {
  RecordFile& f = ctx.files.CUS();
  if (field == 2) return UniqueCheck(ctx, L, f, KeyId::CUS_CUSNAMNDX, 2, ctx.CUS.CUSNO.blank());
  if (field == 3) return UniqueCheck(ctx, L, f, KeyId::CUS_NAMNDX, 3, ctx.CUS.NAME.blank());
  return Flow::kNext;
}

// Counting entries and pauses gives the field numbers used by the handler and the form definition:
// 1 the placeholder beside the message, 2 the number, 3 the name, 4 the write step, 5 the delete
// confirmation. Change all three places together.
inline constexpr Elem kTestCusFormElems[] = {
    {.kind = Kind::kText, .row = 1, .col = 2, .text = "TEST CUSTOMER"},
    {.kind = Kind::kDisplay, .row = 2, .col = 2, .pic = Picture::String(30),
     .var = [](Context& c) { return Var(c.MESSAGE); }, .tag = kMessageTag},
    {.kind = Kind::kEntry, .row = 2, .col = 33},
    {.kind = Kind::kEntry, .row = 3, .col = 2, .pic = Picture::String(5),
     .var = record_vars::CusCusno, .flags = kUpper | kLeft},
    {.kind = Kind::kEntry, .row = 4, .col = 2, .pic = Picture::String(25),
     .var = record_vars::CusName},
    {.kind = Kind::kEntry, .row = 5, .col = 2},
    {.kind = Kind::kPause, .row = 5, .col = 2},
};
inline constexpr ScreenDef kTestCusFormScreen{
    .rows = 6, .cols = 36, .attr = Attr(kWhite, kBlue), .elems = kTestCusFormElems};
inline constexpr FormDef kTestCusForm{
    .screen = &kTestCusFormScreen,
    .file = FileId::CUS,
    .write_field = 4,
    .confirm_field = 5,
    .locals = [](Context& c) -> FormLocals& { return c.locals.Get<TestCusFormLocals>(); },
    .handler = TestCusField,
};
// Wraps RunForm in the plain function signature that a table's update_form expects.
inline void RunTestCustomerForm(Context& ctx) { RunForm(ctx, kTestCusForm); }

// The message line of the test customer form, when it is shown.
inline std::string TestCustomerMessage(const Snapshot& s) {
  // The trailing blank keeps the table's title, TEST CUSTOMERS, from matching when only the table
  // is on the screen. The message starts one row below the title in the same column, so the
  // title's position is enough to find it.
  auto [r, c] = s.Find("TEST CUSTOMER ");
  return r == 0 ? std::string() : s.Text(r + 1, c, 30);
}

// --- customers: table ---------------------------------------------------------

struct TestCusTableLocals : TableLocals {};
// A separate type keeps this table's bar index apart from that of the description table below.
inline TableLocals& TestCusTableState(Context& c) { return c.locals.Get<TestCusTableLocals>(); }

// The repeat covers the bar and the two columns behind it. Five lines from row 2 end at row 6 of
// the 7-row window. The list starts in the same column as the title, which ExpectCustomerPage
// relies on.
inline constexpr Elem kTestCusTableElems[] = {
    {.kind = Kind::kText, .row = 1, .col = 2, .text = "TEST CUSTOMERS"},
    {.kind = Kind::kEntry, .row = 1, .col = 20},
    {.kind = Kind::kRepeat, .var = [](Context& c) { return Var(TestCusTableState(c).BAR_INDEX); },
     .down = 5, .count = 3},
    {.kind = Kind::kBar, .row = 2, .col = 2, .rows = 1, .cols = 32,
     .var = [](Context& c) { return Var(TestCusTableState(c).BAR_INDEX); }},
    {.kind = Kind::kDisplay, .row = 2, .col = 2, .pic = Picture::String(5),
     .var = record_vars::CusCusno, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 2, .col = 9, .pic = Picture::String(25),
     .var = record_vars::CusName, .tag = kRowTag},
};
inline constexpr ScreenDef kTestCusTableScreen{
    .rows = 7, .cols = 36, .attr = Attr(kBlack, kCyan), .elems = kTestCusTableElems};
// The table follows the number index, so the lines come in the order K00, K01 and so on.
inline constexpr TableDef kTestCusTable{
    .screen = &kTestCusTableScreen,
    .file = FileId::CUS,
    .key = KeyId::CUS_CUSNAMNDX,
    .locals = TestCusTableState,
    .update_form = RunTestCustomerForm,
};
inline void RunTestCustomerTable(Context& ctx) { RunTable(ctx, kTestCusTable); }

// Customers K00.. with names N00..
inline void AddTestCustomers(World& w, int n) {
  // Numbers and names rise together, so both indexes give the same order. Keep n at 100 or below:
  // K100 would sort before K11, and the page check expects two digits.
  for (int k = 0; k < n; ++k) {
    char no[16], name[16];
    std::snprintf(no, sizeof no, "K%02d", k);
    std::snprintf(name, sizeof name, "N%02d", k);
    w.AddCustomer(no, name);
  }
}

// Expects the test customer table to show K<first>.. with the bar on `bar`.
inline void ExpectCustomerPage(const Snapshot& s, int first, int bar, int customers = 10) {
  // The plural title tells the table from its form, whose title lacks the final S.
  auto [r, c] = s.Find("TEST CUSTOMERS");
  ASSERT_NE(r, 0) << "the test customer table is not shown";
  // Stays 0 when no line carries the bar, so passing 0 as `bar` expects a page without one.
  int shown_bar = 0;
  for (int line = 1; line <= 5; ++line) {
    const int k = first + line - 1;
    std::string want(32, ' ');
    if (k < customers) {
      char text[40];
      // Four blanks after the three-character number put the name at offset 7, as the columns
      // start at 2 and 9.
      std::snprintf(text, sizeof text, "K%02d    N%02d", k, k);
      want.replace(0, 10, text);
    }
    EXPECT_EQ(s.Text(r + line, c, 32), want) << "line " << line;
    // The bar begins in the title's column, so the cell to its left still has the plain window
    // colour that BarAt compares with.
    if (BarAt(s, r + line, c)) shown_bar = line;
  }
  EXPECT_EQ(shown_bar, bar);
}

// --- descriptions: a form without the uniqueness check -----------------------

struct TestDesFormLocals : FormLocals {};

// Fields here are 1 the placeholder, 2 the description, 3 the write step and 4 the delete
// confirmation.
inline constexpr Elem kTestDesFormElems[] = {
    {.kind = Kind::kText, .row = 1, .col = 2, .text = "TEST DESCRIPTION"},
    {.kind = Kind::kDisplay, .row = 2, .col = 2, .pic = Picture::String(30),
     .var = [](Context& c) { return Var(c.MESSAGE); }, .tag = kMessageTag},
    {.kind = Kind::kEntry, .row = 2, .col = 33},
    {.kind = Kind::kEntry, .row = 3, .col = 2, .pic = Picture::String(14),
     .var = record_vars::DesDscrpt},
    {.kind = Kind::kEntry, .row = 3, .col = 20},
    {.kind = Kind::kPause, .row = 3, .col = 20},
};
inline constexpr ScreenDef kTestDesFormScreen{
    .rows = 4, .cols = 36, .attr = Attr(kWhite, kBlue), .elems = kTestDesFormElems};
// No handler is set, so a duplicate gets as far as the write, where the file's own refusal can be
// tested.
inline constexpr FormDef kTestDesForm{
    .screen = &kTestDesFormScreen,
    .file = FileId::DES,
    .write_field = 3,
    .confirm_field = 4,
    .locals = [](Context& c) -> FormLocals& { return c.locals.Get<TestDesFormLocals>(); },
};
inline void RunTestDescriptionForm(Context& ctx) { RunForm(ctx, kTestDesForm); }

struct TestDesTableLocals : TableLocals {};
inline TableLocals& TestDesTableState(Context& c) { return c.locals.Get<TestDesTableLocals>(); }

// The bar is 16 columns wide from column 2 and the 14-character text starts in column 3, leaving
// one highlighted cell on either side. The 17 lines end at row 18 of 19.
inline constexpr Elem kTestDesTableElems[] = {
    {.kind = Kind::kText, .row = 1, .col = 2, .text = "TEST DESCRIPTIONS"},
    {.kind = Kind::kEntry, .row = 1, .col = 20},
    {.kind = Kind::kRepeat, .var = [](Context& c) { return Var(TestDesTableState(c).BAR_INDEX); },
     .down = 17, .count = 2},
    {.kind = Kind::kBar, .row = 2, .col = 2, .rows = 1, .cols = 16,
     .var = [](Context& c) { return Var(TestDesTableState(c).BAR_INDEX); }},
    {.kind = Kind::kDisplay, .row = 2, .col = 3, .pic = Picture::String(14),
     .var = record_vars::DesDscrpt, .tag = kRowTag},
};
inline constexpr ScreenDef kTestDesTableScreen{
    .rows = 19, .cols = 20, .attr = Attr(kBlack, kCyan), .elems = kTestDesTableElems};
inline constexpr TableDef kTestDesTable{
    .screen = &kTestDesTableScreen,
    .file = FileId::DES,
    .key = KeyId::DES_DESCNDX,
    .locals = TestDesTableState,
    .update_form = RunTestDescriptionForm,
};
inline void RunTestDescriptionTable(Context& ctx) { RunTable(ctx, kTestDesTable); }

// Expects the test description table to show D<first>.. (of 30).
inline void ExpectDescriptionPage(const Snapshot& s, int first) {
  // Only the text of the lines is compared; the bar is not checked here.
  auto [r, c] = s.Find("TEST DESCRIPTIONS");
  ASSERT_NE(r, 0) << "the test description table is not shown";
  for (int line = 1; line <= 17; ++line) {
    char text[16];
    // Every line is expected to be filled, so `first` must leave at least 17 records to show. With
    // first = 5 the page runs from D005 to D021.
    std::snprintf(text, sizeof text, "D%03d", first + line - 1);
    std::string want(14, ' ');
    want.replace(0, 4, text);
    // The text starts one column to the right of the title, hence c + 1.
    EXPECT_EQ(s.Text(r + line, c + 1, 14), want) << "line " << line;
  }
}

}  // namespace tolva::table_test
