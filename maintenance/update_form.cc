/*
 * Carries one add, change or delete from the opened form to the file. RunForm takes an image of
 * the record, opens the window and hands the input loop its steps; the shared checks and lookups
 * run as fields are completed, and WriteStep makes the save. REQUEST_MODE chooses the operation
 * and also tells the caller how it ended: kRequestDone, or the request unchanged when the operator
 * left. FormLocals links the two ends, since the save compares against the image taken on opening
 * and goes back to the fields the uniqueness checks noted.
 */
#include "maintenance/update_form.h"

#include "context/context.h"
#include "context/folder_claims.h"
#include "data/file_layout.h"
#include "data/journal.h"
#include "maintenance/maintenance.h"
#include "maintenance/pick_list.h"
#include "platform/key_codes.h"

namespace tolva {
namespace {

const char* RequestText(int request) {
  switch (request) {
    case kRequestAdd: return "Record will be Added";
    case kRequestChange: return "Record will be Changed";
    case kRequestDelete: return "Press Enter to Delete";
    default: return nullptr;
  }
}

// MESSAGE is stored back centred and comes through here again on the next pass, so the spaces on
// both sides are stripped first. "Press Enter to Delete" has 21 characters and gets 4 spaces
// before it and 5 after, the same on every pass.
void ShowMessage(Context& ctx) {
  std::string_view text = ctx.MESSAGE.trimmed();
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  ctx.MESSAGE = Centre(text, 30);
  ctx.screen.ShowTag(kMessageTag);
}

// How one try of the write went.
enum class Saved { kDone, kFailed, kBusy, kDuplicate, kChanged, kGone, kUnreachable };

Saved TryOnce(Context& ctx, const FormDef& form, RecordFile& file, FormLocals& L,
              std::string* error);

// One try: the unit, the compare with the record as opened, the write.
// `error` receives the text of a code the write handed back. A database
// server lost meanwhile has kept nothing of it: the operator may try again
// once it is back, the typed record still on the form.
Saved TrySave(Context& ctx, const FormDef& form, RecordFile& file, FormLocals& L,
              std::string* error) {
  // The lost server becomes a result instead of an exception, so WriteStep still reaches
  // EndSaveClaim and can offer another try.
  try {
    return TryOnce(ctx, form, file, L, error);
  } catch (const DataStore::Unreachable&) {
    return Saved::kUnreachable;
  }
}

Saved TryOnce(Context& ctx, const FormDef& form, RecordFile& file, FormLocals& L,
              std::string* error) {
  const JournalSource source(ctx.files, JournalKind::kForm, form.name);
  if (!ctx.files.BeginSave(ctx.platform.save_wait_ms)) return Saved::kBusy;
  const int request = ctx.REQUEST_MODE;
  if (request != kRequestAdd) {
    // Compared inside the unit, next to the write, because the form may have stood open for a long
    // time. An add has no opened record to compare.
    const RecordFile::Stored stored = file.StoredAgainst(L.OPENED_RECNO, L.OPENED);
    if (stored != RecordFile::Stored::kSame) {
      ctx.files.RollbackUnit();
      return stored == RecordFile::Stored::kGone ? Saved::kGone : Saved::kChanged;
    }
  }
  switch (request) {
    case kRequestAdd: file.Add(); break;
    case kRequestChange: file.Put(); break;
    case kRequestDelete: file.Delete(); break;
    default: break;
  }
  // Code and text are taken before the rollback, so what is reported is the write's own result.
  const int code = ctx.files.ErrorCode();
  if (code != 0) {
    *error = ctx.files.ErrorText();
    ctx.files.RollbackUnit();
    return code == kErrDuplicateKey ? Saved::kDuplicate : Saved::kFailed;
  }
  // A unit that cannot be ended counts as busy, just like one that cannot begin; another try
  // repeats the compare and the write.
  return ctx.files.EndSave(&file) ? Saved::kDone : Saved::kBusy;
}

// The field whose unique value another record holds now; 0 when none of
// the form's checked fields is the one.
int TakenField(RecordFile& file, const FormLocals& L) {
  // Goes through the keys in the order they were first checked and stops at the first one held by
  // a record other than SAVED_POINTER.
  for (const FormLocals::UniqueField& u : L.UNIQUE_FIELDS)
    if (file.KeyHeldByOther(u.key, L.SAVED_POINTER)) return u.field;
  return 0;
}

// The loop goes round only to try again; every other outcome returns, either to a field of the
// form or out of it.
Flow WriteStep(Context& ctx, const FormDef& form, RecordFile& file, FormLocals& L) {
  Screen& s = ctx.screen;
  if (ctx.REQUEST_MODE != kRequestAdd && ctx.REQUEST_MODE != kRequestChange &&
      ctx.REQUEST_MODE != kRequestDelete) {
    ctx.REQUEST_MODE = kRequestDone;
    return Flow::kLeave;
  }
  for (;;) {
    bool again = false;
    if (!ClaimForSave(ctx, &again)) {
      if (again) continue;
      return Flow::kLeave;  // left the form: nothing written
    }
    std::string error;
    const Saved saved = TrySave(ctx, form, file, L, &error);
    // Given back before any stop box opens, so the claim is not held while the operator reads it.
    // Another try claims again.
    EndSaveClaim(ctx);
    switch (saved) {
      case Saved::kBusy:
        // Leaving here keeps REQUEST_MODE as it was, which tells the caller that nothing was
        // written.
        if (s.SaveStop("The save was not made: the files are busy")) continue;
        return Flow::kLeave;
      case Saved::kUnreachable:
        if (s.SaveStop("The database cannot be reached")) continue;
        return Flow::kLeave;
      case Saved::kDuplicate:
        // Finds no field when the form did not check the key, as when a form without checks adds
        // "SERVICE CALL" a second time. The file's own error text is shown then, and the form ends
        // with kRequestDone.
        if (int field = TakenField(file, L)) {
          ctx.MESSAGE = "DUPLICATE NOT ALLOWED";
          return Reject(s, field);
        }
        s.Stop(error);
        break;
      case Saved::kChanged:
        // The form opens again on the record as it is now, unless the
        // operator leaves it.
        if (!s.FormStop("This record was changed by another operator")) return Flow::kLeave;
        file.Get(L.OPENED_RECNO);
        // Without the new image the next save would compare with the old one and report a change
        // again. It is taken before the defaults alter the buffer, as on opening.
        L.OPENED = file.Image();
        if (form.defaults) form.defaults(ctx);
        s.DisplayFields();
        s.SelectField(ctx.REQUEST_MODE == kRequestDelete ? form.confirm_field : 2);
        return Flow::kNewPass;
      case Saved::kGone:
        s.FormStop("This record was deleted by another operator");  // either way: left
        break;
      case Saved::kFailed:
        s.Stop(error);
        break;
      case Saved::kDone:
        break;
    }
    // Reached after a write, a failed write and a vanished record alike.
    ctx.REQUEST_MODE = kRequestDone;
    return Flow::kLeave;
  }
}

// What `tolva who` shows while the form is open.
std::string FormDoing(const Context& ctx, const RecordFile& file) {
  const char* what = ctx.REQUEST_MODE == kRequestAdd      ? "adding to "
                     : ctx.REQUEST_MODE == kRequestDelete ? "deleting from "
                                                          : "changing in ";
  return std::string("form: ") + what + file.name();
}

}  // namespace

void RunForm(Context& ctx, const FormDef& form) {
  Screen& s = ctx.screen;
  RecordFile& file = ctx.files.file(form.file);
  FormLocals& L = form.locals(ctx);
  // As read, before the instance's defaults touch the buffer.
  L.OPENED_RECNO = file.Pointer();
  L.OPENED = file.Image();
  // The locals outlive the call, so fields noted by an earlier run have to go.
  L.UNIQUE_FIELDS.clear();
  SayDoing(ctx, FormDoing(ctx, file));
  WindowScope window(s, *form.screen);
  s.CursorOff();
  if (form.defaults) form.defaults(ctx);
  s.DisplayFields();
  // No record is being changed yet, so any holder of a unique value counts as another.
  if (ctx.REQUEST_MODE == kRequestAdd) L.SAVED_POINTER = 0;
  if (ctx.REQUEST_MODE == kRequestChange) L.SAVED_POINTER = file.Pointer();

  InputLoopDef loop;
  loop.before_pass = [&] {
    ShowMessage(ctx);
    if (form.before_pass) form.before_pass(ctx);
    return Flow::kNext;
  };
  loop.after_input = [&] {
    // Puts the request's text back after each input. A refusal in the action that follows
    // overwrites it, so "DUPLICATE NOT ALLOWED" stays up for one input.
    if (const char* text = RequestText(ctx.REQUEST_MODE)) ctx.MESSAGE = text;
  };
  loop.action = [&](int field) {
    if (field == 1) {
      if (s.LastKey() == kKeyEsc) return Flow::kLeave;
      // A delete skips the record's fields, which are shown but not edited.
      if (ctx.REQUEST_MODE == kRequestDelete) s.SelectField(form.confirm_field);
      return Flow::kNext;
    }
    if (field == form.write_field) return WriteStep(ctx, form, file, L);
    if (field == form.confirm_field) {
      int key = s.LastKey();
      if (key == kKeyEnter || key == kKeyCtrlEnter) {
        // The write step comes before the confirmation, so it has to be selected; simply going on
        // would not reach it.
        s.SelectField(form.write_field);
      } else {
        s.Beep();
      }
      return Flow::kNext;
    }
    return form.handler ? form.handler(ctx, L, field) : Flow::kNext;
  };
  RunInputLoop(s, loop);
  SayDoing(ctx, "menus and tables");
}

Flow UniqueCheck(Context& ctx, FormLocals& L, RecordFile& file, KeyId key, int field,
                 bool blank, KeyValue* found) {
  Screen& s = ctx.screen;
  KeyValue value = blank                                             ? KeyValue::kBlank
                   : file.KeyHeldByOther(key, L.SAVED_POINTER) ? KeyValue::kTaken
                                                                     : KeyValue::kFree;
  if (found) *found = value;
  bool known = false;
  for (const FormLocals::UniqueField& u : L.UNIQUE_FIELDS) known = known || u.key == key;
  // Noted even when the value is refused, and once per key however often the field is completed,
  // so that TakenField can find the field at save time.
  if (!known) L.UNIQUE_FIELDS.push_back({key, field});
  if (value == KeyValue::kBlank) return Reject(s, field);
  // Asked without reading: the buffer keeps what the operator typed, and the
  // file stays on the record being changed (or, when adding, on the one the
  // table counts from).
  if (value == KeyValue::kTaken) {
    ctx.MESSAGE = "DUPLICATE NOT ALLOWED";
    return Reject(s, field);
  }
  return Flow::kNext;
}

Flow RuleCheck(Context& ctx, FormLocals& L, FileId file, std::span<const FieldRule> rules,
               const char* field, int form_field, KeyValue* found) {
  const FieldDef* def = FindField(LayoutOf(file), field);
  const bool blank = FieldBlank(*def, RecordBuffer(ctx, file));
  // Looked for first, since UniqueCheck refuses a blank by itself and needs no required rule
  // beside it.
  if (const FieldRule* unique = FindRule(rules, RuleKind::kUnique, field))
    return UniqueCheck(ctx, L, ctx.files.file(file), unique->key, form_field, blank, found);
  if (HasRule(rules, RuleKind::kRequired, field) && blank) return Reject(ctx.screen, form_field);
  return Flow::kNext;
}

Flow CustomerLookup(Context& ctx, FormLocals& L, Str<5>& cusno, Str<25>& acct, int field) {
  Screen& s = ctx.screen;
  ctx.CUS.CUSNO = cusno;
  ctx.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
  if (ctx.files.ErrorCode() != 0) {
    const bool chosen = PickFromTable(ctx, MMACTS, &L.SAVED_REQUEST);
    cusno = ctx.CUS.CUSNO;
    acct = ctx.CUS.NAME;
    s.DisplayFields(field);
    if (!chosen) s.SelectField(field);
  } else if (ctx.REQUEST_MODE == kRequestAdd) {
    // A change keeps the stored account name, even when the number typed belongs to another
    // customer.
    acct = ctx.CUS.NAME;
  }
  return Flow::kNext;
}

Flow DescriptionLookup(Context& ctx, FormLocals& L, Str<14>& desc, int field, int back_field,
                       int tag) {
  Screen& s = ctx.screen;
  ctx.DES.DSCRPT = desc;
  ctx.files.DES().GetByKey(KeyId::DES_DESCNDX);  // only places the table
  // Opens whether or not the read found the description, so the error code is not looked at. The
  // choice comes back in the DES buffer.
  const bool chosen = PickFromTable(ctx, DESCRFIL, &L.SAVED_REQUEST);
  desc = ctx.DES.DSCRPT;
  s.ShowTag(tag);
  s.DisplayFields(field);
  if (!chosen) s.SelectField(back_field);
  return Flow::kNext;
}

}  // namespace tolva
