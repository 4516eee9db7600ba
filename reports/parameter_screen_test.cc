// The soundness check every parameter screen asserts beside its definition:
// it must refuse each way a definition can come apart from its screen.
#include "reports/parameter_screen.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

using namespace record_vars;

// Does nothing: it only fills the print member, which ParamScreenSound does not look at.
void Print(Context&) {}

// Field 1 the placeholder; 2 the statement date; 3 the format; 4 the last
// date; 5 the print placeholder; the format shown under tag 1.
constexpr Elem kElems[] = {
    {.kind = Kind::kDisplay, .row = 2, .col = 2, .pic = Picture::String(2), .var = FormatNo,
     .tag = 1},
    {.kind = Kind::kEntry, .row = 1, .col = 1},
    {.kind = Kind::kEntry, .row = 1, .col = 2, .pic = Picture::String(15), .var = StatementDate},
    {.kind = Kind::kEntry, .row = 2, .col = 2, .var = FormatNo},
    {.kind = Kind::kEntry, .row = 3, .col = 2, .pic = kPicDate, .var = LastDate},
    {.kind = Kind::kEntry, .row = 3, .col = 10},
};
// The display element stands first in kElems but takes no field number, so the six elements make
// five fields.
constexpr ScreenDef kScreen{.rows = 4, .cols = 20, .elems = kElems};
// A screen whose first field is a setting, not the placeholder.
constexpr ScreenDef kNoPlaceholder{.rows = 4, .cols = 20, .elems = std::span(kElems).subspan(2)};
// A screen of the placeholder alone.
constexpr ScreenDef kPlaceholderOnly{.rows = 4, .cols = 20,
                                     .elems = std::span(kElems).subspan(1, 1)};

// The sound case the faulty ones are measured against. The format's back is 2, the lowest value
// allowed, and lies before field 3.
constexpr ParamField kSound[] = {
    {.field = 2, .check = ParamCheck::kStatementDate},
    {.field = 3, .check = ParamCheck::kPickFormat, .back = 2, .tag = 1},
    {.field = 4, .check = ParamCheck::kLastDate},
};
// Field 2 exists and is an entry, but it is bound to StatementDate, so only the comparison of
// variables can refuse it.
constexpr ParamField kLastDateOnStatementDate[] = {{.field = 2, .check = ParamCheck::kLastDate}};
// The same mismatch the other way round: field 4 holds LastDate.
constexpr ParamField kStatementDateOnLastDate[] = {
    {.field = 4, .check = ParamCheck::kStatementDate}};
// Refused by the lower limit of 2 on checked fields, before any binding is compared.
constexpr ParamField kCheckOnPlaceholder[] = {{.field = 1, .check = ParamCheck::kLastDate}};
// The screen has five fields, so 6 is the first number past the end.
constexpr ParamField kPastTheLastField[] = {{.field = 6, .check = ParamCheck::kLastDate}};
// Tag 1 does show the format and 2 lies before 4, which leaves the variable bound to field 4 as
// the only fault.
constexpr ParamField kPickOnDate[] = {
    {.field = 4, .check = ParamCheck::kPickFormat, .back = 2, .tag = 1}};
// No element carries tag 2, so the lookup of the display finds nothing, while field 3 and its back
// are as in kSound.
constexpr ParamField kPickWithoutShownFormat[] = {
    {.field = 3, .check = ParamCheck::kPickFormat, .back = 2, .tag = 2}};
// Here back is 4, not below field 3; the cursor would skip the table instead of having to pass it
// again.
constexpr ParamField kPickBackForwards[] = {
    {.field = 3, .check = ParamCheck::kPickFormat, .back = 4, .tag = 1}};
// Before field 3, but under the minimum of 2, so this case tests the lower limit and the one above
// tests the upper.
constexpr ParamField kPickBackToPlaceholder[] = {
    {.field = 3, .check = ParamCheck::kPickFormat, .back = 1, .tag = 1}};

// Shows that the sound definition passes, and at compile time as the real screens need. Without
// it, a check that refused everything would satisfy the test below.
static_assert(ParamScreenSound({.screen = &kScreen, .fields = kSound, .print = Print}));

// The two cut-down screens come from kElems: dropping its first two elements makes the statement
// date field 1, and keeping only the second leaves one field where two are needed.
TEST(ParamScreenSound, RefusesADefinitionThatDoesNotFitItsScreen) {
  const struct {
    const char* what;
    ParamScreenDef def;
  } faults[] = {
      {"no screen", {.screen = nullptr, .fields = kSound, .print = Print}},
      {"field 1 is a setting", {.screen = &kNoPlaceholder, .fields = {}, .print = Print}},
      {"nothing after the placeholder", {.screen = &kPlaceholderOnly, .fields = {}, .print = Print}},
      {"LAST_DATE required of the statement date",
       {.screen = &kScreen, .fields = kLastDateOnStatementDate, .print = Print}},
      {"STATEMENT_DATE required of the last date",
       {.screen = &kScreen, .fields = kStatementDateOnLastDate, .print = Print}},
      {"a check on the placeholder",
       {.screen = &kScreen, .fields = kCheckOnPlaceholder, .print = Print}},
      {"a check past the last field",
       {.screen = &kScreen, .fields = kPastTheLastField, .print = Print}},
      {"the format picked into the last date",
       {.screen = &kScreen, .fields = kPickOnDate, .print = Print}},
      {"the format picked with no display showing it",
       {.screen = &kScreen, .fields = kPickWithoutShownFormat, .print = Print}},
      {"no choice sends the cursor forwards",
       {.screen = &kScreen, .fields = kPickBackForwards, .print = Print}},
      {"no choice sends the cursor to the placeholder, which would leave on Esc",
       {.screen = &kScreen, .fields = kPickBackToPlaceholder, .print = Print}},
  };
  // An expectation rather than an assertion, so the loop goes on after a failure and one run names
  // every fault that was let through.
  for (const auto& f : faults) EXPECT_FALSE(ParamScreenSound(f.def)) << f.what;
}

}  // namespace
}  // namespace tolva
