// The parameter screen: one design for the screens in front of a print
// procedure (the daily report, both statements, the labels), each
// instantiated by a ParamScreenDef.
//
// Every parameter screen has: field 1, a placeholder that leaves the screen
// when Esc reaches it; the settings' fields, each with the check its
// definition names; and as its last field the one whose completion prints
// (a placeholder, or the only setting itself). Printing shows the screen as
// it stands, with REQUEST_MODE 2, runs the print procedure to its end and
// leaves the screen. After Ctrl-Enter the checks run from the current field
// to the last, as on every screen, so a missing setting still stops the run.
#pragma once

#include <cstdint>
#include <span>

#include "context/record_vars.h"
#include "screen/input_loop.h"
#include "screen/screen_def.h"

namespace tolva {

struct Context;

// What completing a setting's field does before the cursor moves on.
enum class ParamCheck : uint8_t {
  kLastDate,       // rejected (beep, cursor back on it) while LAST_DATE is 0
  kStatementDate,  // rejected while STATEMENT_DATE is all blanks
  // FORMAT_NUMBER is chosen in the company-format table, every time the
  // cursor reaches the field, the table opening at the format chosen last.
  // Leaving the table without a choice sends the cursor back to `back`, so
  // that it has to pass the table again; a run after Ctrl-Enter goes on.
  kPickFormat,
};

struct ParamField {
  int field = 0;
  ParamCheck check = ParamCheck::kLastDate;
  int back = 0;  // kPickFormat: the field to go back to without a choice
  int tag = 0;   // kPickFormat: the display group showing FORMAT_NUMBER,
                 // shown at the top of every pass as well
};

struct ParamScreenDef {
  const ScreenDef* screen = nullptr;
  std::span<const ParamField> fields;  // the settings that are checked
  void (*print)(Context&) = nullptr;  // required
};

// Runs the parameter screen, and from it the print procedure.
void RunParamScreen(Context& ctx, const ParamScreenDef& def);

namespace param_screen_detail {

constexpr int FieldCount(const ScreenDef& def) {
  int n = 0;
  for (const Elem& e : def.elems) n += IsFieldKind(e.kind);
  return n;
}

constexpr bool FieldSound(const ScreenDef& def, const ParamField& f) {
  using namespace record_vars;
  switch (f.check) {
    case ParamCheck::kLastDate:
      return FieldBinds(def, f.field, Kind::kEntry, LastDate);
    case ParamCheck::kStatementDate:
      return FieldBinds(def, f.field, Kind::kEntry, StatementDate);
    case ParamCheck::kPickFormat: {
      const Elem* shown = TaggedDisplay(def, f.tag);
      return FieldBinds(def, f.field, Kind::kEntry, FormatNo) && shown &&
             shown->var == FormatNo && f.back >= 2 && f.back < f.field;
    }
  }
  return false;
}

}  // namespace param_screen_detail

// Whether a definition fits the design: field 1 a placeholder and at least
// one field after it; every checked field inside the screen, bound to the
// variable its check reads. (Whether `print` is set cannot be asked at
// compile time under the sanitizers; the tests of each screen print.) Each instance asserts
// this beside its definition, so a field moved in the screen stops the
// build rather than checking the wrong field.
constexpr bool ParamScreenSound(const ParamScreenDef& def) {
  if (!def.screen || !IsPlaceholderField(*def.screen, 1) ||
      param_screen_detail::FieldCount(*def.screen) < 2) {
    return false;
  }
  for (const ParamField& f : def.fields) {
    if (f.field < 2 || !param_screen_detail::FieldSound(*def.screen, f)) return false;
  }
  return true;
}

}  // namespace tolva
