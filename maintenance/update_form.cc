#include "maintenance/update_form.h"

#include "context/context.h"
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

void ShowMessage(Context& ctx) {
  std::string_view text = ctx.MESSAGE.trimmed();
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  ctx.MESSAGE = Centre(text, 30);
  ctx.screen.ShowTag(kMessageTag);
}

Flow WriteStep(Context& ctx, const FormDef& form, RecordFile& file) {
  const JournalSource source(ctx.files, JournalKind::kForm, form.name);
  switch (ctx.REQUEST_MODE) {
    case kRequestAdd: file.Add(); break;
    case kRequestChange: file.Put(); break;
    case kRequestDelete: file.Delete(); break;
    default: break;
  }
  std::string error = ctx.files.ErrorText();
  if (!error.empty()) ctx.screen.Stop(error);
  ctx.REQUEST_MODE = kRequestDone;
  return Flow::kLeave;
}

}  // namespace

void RunForm(Context& ctx, const FormDef& form) {
  Screen& s = ctx.screen;
  RecordFile& file = ctx.files.file(form.file);
  FormLocals& L = form.locals(ctx);
  WindowScope window(s, *form.screen);
  s.CursorOff();
  if (form.defaults) form.defaults(ctx);
  s.DisplayFields();
  if (ctx.REQUEST_MODE == kRequestAdd) L.SAVED_POINTER = 0;
  if (ctx.REQUEST_MODE == kRequestChange) L.SAVED_POINTER = file.Pointer();

  InputLoopDef loop;
  loop.before_pass = [&] {
    ShowMessage(ctx);
    if (form.before_pass) form.before_pass(ctx);
    return Flow::kNext;
  };
  loop.after_input = [&] {
    if (const char* text = RequestText(ctx.REQUEST_MODE)) ctx.MESSAGE = text;
  };
  loop.action = [&](int field) {
    if (field == 1) {
      if (s.LastKey() == kKeyEsc) return Flow::kLeave;
      if (ctx.REQUEST_MODE == kRequestDelete) s.SelectField(form.confirm_field);
      return Flow::kNext;
    }
    if (field == form.write_field) return WriteStep(ctx, form, file);
    if (field == form.confirm_field) {
      int key = s.LastKey();
      if (key == kKeyEnter || key == kKeyCtrlEnter) {
        s.SelectField(form.write_field);
      } else {
        s.Beep();
      }
      return Flow::kNext;
    }
    return form.handler ? form.handler(ctx, L, field) : Flow::kNext;
  };
  RunInputLoop(s, loop);
}

Flow UniqueCheck(Context& ctx, FormLocals& L, RecordFile& file, KeyId key, int field,
                 bool blank, KeyValue* found) {
  Screen& s = ctx.screen;
  KeyValue value = blank                                             ? KeyValue::kBlank
                   : file.KeyHeldByOther(key, L.SAVED_POINTER) ? KeyValue::kTaken
                                                                     : KeyValue::kFree;
  if (found) *found = value;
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
    acct = ctx.CUS.NAME;
  }
  return Flow::kNext;
}

Flow DescriptionLookup(Context& ctx, FormLocals& L, Str<14>& desc, int field, int back_field,
                       int tag) {
  Screen& s = ctx.screen;
  ctx.DES.DSCRPT = desc;
  ctx.files.DES().GetByKey(KeyId::DES_DESCNDX);  // only places the table
  const bool chosen = PickFromTable(ctx, DESCRFIL, &L.SAVED_REQUEST);
  desc = ctx.DES.DSCRPT;
  s.ShowTag(tag);
  s.DisplayFields(field);
  if (!chosen) s.SelectField(back_field);
  return Flow::kNext;
}

}  // namespace tolva
