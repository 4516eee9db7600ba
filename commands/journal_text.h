// The activity journal's changes as a person reads them: when, who and
// what, with the fields that changed from -> to. For `tolva journal` and
// the account history.
#pragma once

#include <string>
#include <string_view>

#include "data/file_layout.h"
#include "data/journal_read.h"

namespace tolva {

// "2027-01-05 14:32:05" (the time as HH:MM:SS).
std::string WhenText(int32_t day, int32_t time);

// A field's bytes in a record image as text: a string without its trailing
// blanks and in double quotes, a DECIMAL(9,0) as a date, another number as
// its digits, a REAL as money ("87.15").
std::string ImageFieldText(const FieldDef& field, std::string_view bytes);

// What the line did: "UPDCHGES changed", "APLYPMT posted (run 3), deleted",
// "imported from charges.csv, added", "on file when the journal began:".
std::string WhatText(const JournalLine& line);

// The record and its fields: "RECVABLE.DAT record 7 (C0001): AMOUNT 87.15
// -> 65.44" for a change, every field that is not blank for an add or a
// delete; "" for an entry without a change.
std::string ChangeText(const JournalLine& line);

struct Context;

// Whether `cusno` is a customer on file, or one the journal has changes of
// (a customer deleted since).
bool KnownCustomer(Context& ctx, const std::string& cusno);

}  // namespace tolva
