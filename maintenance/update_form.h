// The update form: one design for every form that adds, changes or deletes
// one record, instantiated by a FormDef.
//
// The write step is one unit checked against the other programs working in
// the folder: it waits for a run that holds the folder alone, writes a
// change or delete only while the stored record is still the one the form
// opened with (else the stop box says another operator changed or deleted
// it, and the form shows the record as it is now or goes back), and meets
// another's value of a unique key as the field's own check would.
//
// Called by a table with REQUEST_MODE 1 (add; the buffer cleared), 2
// (change) or 3 (delete; the record in the buffer and current). The form
// edits the buffer through its entry fields, runs the instance's field
// handlers as fields are completed (all of them from the current one to the
// last after Ctrl-Enter), and writes at its write step. It returns with
// REQUEST_MODE 0 after writing, unchanged when the operator left it (Esc on
// the first field or the confirmation, Ctrl-Esc anywhere).
//
// Every form screen has: field 1, a placeholder on the message line; the
// record's fields; a write-step placeholder; a pause field for the delete
// confirmation (the last field). The message line is a 30-character display
// field tagged kMessageTag showing MESSAGE.
#pragma once

#include <cstdint>
#include <vector>

#include <span>

#include "data/record_file.h"
#include "maintenance/field_rules.h"
#include "screen/input_loop.h"
#include "screen/screen_def.h"

namespace tolva {

struct Context;

struct FormLocals {
  int32_t SAVED_POINTER = 0;
  int32_t SAVED_REQUEST = 0;
  // The record the form opened with (change, delete) and its number: the
  // save writes only while the file still holds it as it was.
  int32_t OPENED_RECNO = 0;
  std::vector<unsigned char> OPENED;
  // The unique keys the form's fields were checked against, and their
  // fields: where a save that met another's value sends the operator.
  struct UniqueField {
    KeyId key;
    int field;
  };
  std::vector<UniqueField> UNIQUE_FIELDS;
};

inline constexpr int kMessageTag = 10;

struct FormDef {
  const char* name = "";  // the procedure's name, which the journal gives as the change's source
  const ScreenDef* screen = nullptr;
  FileId file = FileId::REC;
  int write_field = 0;    // the write-step placeholder
  int confirm_field = 0;  // the delete confirmation (the last field)
  FormLocals& (*locals)(Context&) = nullptr;
  // Instance defaults set on opening (before the fields are shown).
  void (*defaults)(Context&) = nullptr;
  // Runs at the top of every pass, after the message is shown.
  void (*before_pass)(Context&) = nullptr;
  // The handlers of the record's fields (2 .. write_field - 1).
  Flow (*handler)(Context&, FormLocals&, int field) = nullptr;
};

// Runs the form for the request in REQUEST_MODE.
void RunForm(Context& ctx, const FormDef& form);

// Shared handlers.

// What a uniqueness check found.
enum class KeyValue { kBlank, kTaken, kFree };

// The uniqueness check of a field bound to a key that allows no duplicates:
// rejects a blank value; when a record other than the one being changed
// holds the value, shows "DUPLICATE NOT ALLOWED" and sends the operator
// back to the field. It reads no record: the buffer and the file's position
// stay as they are. `found`, when given, receives what it found.
Flow UniqueCheck(Context& ctx, FormLocals& L, RecordFile& file, KeyId key, int field,
                 bool blank, KeyValue* found = nullptr);

// The check of a completed field by its form's rules: a field with a
// unique key gets the uniqueness check (a blank value refused with it), a
// required one is refused when blank; any other passes. `field` names the
// record field of the form's file, `form_field` its number on the form.
Flow RuleCheck(Context& ctx, FormLocals& L, FileId file, std::span<const FieldRule> rules,
               const char* field, int form_field, KeyValue* found = nullptr);

// The customer lookup of the charge and payment forms: `cusno` is looked up
// by CUS:CUSNAMNDX; an unknown number opens MMACTS as a pick list, whose
// choice fills `cusno` and `acct`; a known one fills `acct` in add mode.
Flow CustomerLookup(Context& ctx, FormLocals& L, Str<5>& cusno, Str<25>& acct, int field);

// The description lookup: DESCRFIL opens as a pick list on `desc` every time;
// the choice fills `desc` (shown through the display field tagged `tag`).
// Without a choice the operator goes back to `back_field`.
Flow DescriptionLookup(Context& ctx, FormLocals& L, Str<14>& desc, int field, int back_field,
                       int tag);

}  // namespace tolva
