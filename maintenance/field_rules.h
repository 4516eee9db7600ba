// What a form asks of a record's fields beyond their types, as data kept
// beside the form's screen: the fields it will not leave blank, the keys
// that allow no duplicates, the one-letter choices of its menus, the fields
// typed in upper case, the values that must be on another file and the
// ones it copies from there, and what it presets. The forms check what is
// typed by these rules, and import checks each row by the same ones, so
// the two cannot drift.
#pragma once

#include <cstring>
#include <span>
#include <string_view>

#include "data/record_file.h"
#include "screen/screen_def.h"

namespace tolva {

enum class RuleKind {
  kRequired,  // not left blank (a date or an amount: not zero)
  kUnique,    // no other record holds the value in `key`
  kChoice,    // one of `choices`
  kUpper,     // typed in upper case: a-z become A-Z
  kOnFile,    // a record of `file` holds the value in `key` (and so not blank)
  kCopied,    // set from the record of `file` found in `key` by the field `by`:
              // that record's field `source`
  kPreset,    // `choices[0]` when the record gives no value of its own
};

struct FieldRule {
  RuleKind kind;
  const char* field;  // the record field, as the file's layout names it
  KeyId key = KeyId::REC_TRANDATNDX;
  FileId file = FileId::REC;
  std::span<const char* const> choices = {};
  const char* by = nullptr;
  const char* source = nullptr;
};

inline constexpr const char* kYesNo[] = {"Y", "N"};

// The rules of the form over `file` (the five files; none for the history).
std::span<const FieldRule> FieldRulesOf(FileId file);

// Compile-time readings of a form's rules, for its screen and handlers.

constexpr bool SameName(const char* a, const char* b) {
  return std::string_view(a) == std::string_view(b);
}

// The rule of `kind` for `field`, or nullptr.
constexpr const FieldRule* FindRule(std::span<const FieldRule> rules, RuleKind kind,
                                    const char* field) {
  for (const FieldRule& r : rules)
    if (r.kind == kind && SameName(r.field, field)) return &r;
  return nullptr;
}

constexpr bool HasRule(std::span<const FieldRule> rules, RuleKind kind, const char* field) {
  return FindRule(rules, kind, field) != nullptr;
}

// The entry flags the rules give a field (kUpper).
constexpr uint8_t RuleFlags(std::span<const FieldRule> rules, const char* field) {
  return HasRule(rules, RuleKind::kUpper, field) ? kUpper : 0;
}

// The text of a menu item: choice `i` of `field`.
constexpr const char* RuleChoice(std::span<const FieldRule> rules, const char* field, size_t i) {
  return FindRule(rules, RuleKind::kChoice, field)->choices[i];
}

}  // namespace tolva
