#include "maintenance/table_pager.h"

#include "base/key_table.h"
#include "context/context.h"
#include "platform/key_codes.h"

namespace tolva {
namespace {

// One call of a table.
class Pager {
 public:
  Pager(Context& ctx, const PagerDef& def, const PageArea& area, int32_t& entry_request,
        RowSource& rows)
      : ctx_(ctx), def_(def), a_(area), entry_request_(entry_request), rows_(rows) {}

  void Run();

 private:
  Flow Action(int field);
  // The bar's keys: a key table, one member per key.
  Flow Dispatch(int key);
  Flow Add();        // Ins
  Flow Choose();     // Enter: returns the row to a pick list's caller
  Flow Change();     // Ctrl-Enter, and Enter outside a pick list
  Flow Delete();     // Del
  Flow LineDown();   // Down: scrolls one line on the last line
  Flow LineUp();     // Up: scrolls one line on the first line
  Flow PageDown();   // PgDn
  Flow PageUp();     // PgUp
  Flow FirstPage();  // Ctrl-PgUp
  Flow LastPage();   // Ctrl-PgDn
  // Shows the row a one-line move brought in, once the area has scrolled.
  void Scrolled(RowRead read, int lines);
  // The form on the row under the bar (change or delete).
  Flow OnSelected(int16_t request);
  void CallForm(int16_t request) {
    ctx_.REQUEST_MODE = request;
    def_.form(ctx_);
  }
  bool Done() const { return ctx_.REQUEST_MODE == kRequestDone; }

  Context& ctx_;
  const PagerDef& def_;
  const PageArea& a_;
  int32_t& entry_request_;
  RowSource& rows_;
};

void Pager::Run() {
  Screen& s = a_.screen;
  entry_request_ = ctx_.REQUEST_MODE;
  WindowScope window(s, *def_.screen);
  s.CursorOff();
  a_.bar = 1;
  a_.top = static_cast<uint8_t>(s.FieldRow(def_.bar_field));
  a_.left = static_cast<uint8_t>(s.FieldCol(def_.bar_field));
  rows_.Open();

  InputLoopDef loop;
  loop.ctrl_enter_upper = def_.bar_field - 1;
  loop.ctrl_enter_select = def_.bar_field;
  loop.ctrl_enter_exempt = def_.bar_field;
  loop.before_pass = [this] { return rows_.BeforePass(); };
  loop.after_input = [this] { rows_.AfterInput(); };
  loop.action = [this](int field) { return Action(field); };
  RunInputLoop(s, loop);
  rows_.Close();
}

Flow Pager::Action(int field) {
  const int key = a_.screen.LastKey();
  if (field == 1) return rows_.Placeholder(key);
  if (field != def_.bar_field) return rows_.OtherField(field);
  if (!rows_.BeforeKey()) return Flow::kNext;
  return Dispatch(key);
}

Flow Pager::Dispatch(int key) {
  static constexpr KeyBinding<Pager, Flow> kBarKeys[] = {
      {kKeyIns, &Pager::Add},            {kKeyEnter, &Pager::Choose},
      {kKeyCtrlEnter, &Pager::Change},   {kKeyDel, &Pager::Delete},
      {kKeyDown, &Pager::LineDown},      {kKeyUp, &Pager::LineUp},
      {kKeyPgDn, &Pager::PageDown},      {kKeyPgUp, &Pager::PageUp},
      {kKeyCtrlPgUp, &Pager::FirstPage}, {kKeyCtrlPgDn, &Pager::LastPage},
  };
  const auto handle = HandlerOf(kBarKeys, key);
  return handle ? (this->*handle)() : Flow::kNext;
}

Flow Pager::Add() {
  rows_.ClearBuffer();
  CallForm(kRequestAdd);
  if (Done()) rows_.Added();
  return Flow::kNext;
}

Flow Pager::Choose() {
  if (!def_.picks || ctx_.REQUEST_MODE != kRequestSelect) return Change();
  // A row another console deleted meanwhile is not chosen: the page is
  // shown as it is now, to choose again.
  if (!rows_.ReadSelected()) return Flow::kNext;
  ctx_.REQUEST_MODE = kRequestDone;
  return Flow::kLeave;
}

Flow Pager::Change() { return OnSelected(kRequestChange); }

Flow Pager::Delete() { return OnSelected(kRequestDelete); }

Flow Pager::OnSelected(int16_t request) {
  if (!rows_.ReadSelected()) return Flow::kNext;
  CallForm(request);
  if (!Done()) {
    rows_.Unchanged();
  } else if (request == kRequestDelete) {
    rows_.Deleted();
  } else {
    rows_.Changed();
  }
  return Flow::kNext;
}

Flow Pager::LineDown() {
  if (a_.bar == a_.size && !rows_.LastPageShown()) Scrolled(rows_.ReadBelow(), 1);
  return Flow::kNext;
}

Flow Pager::LineUp() {
  if (a_.bar == 1) Scrolled(rows_.ReadAbove(), -1);
  return Flow::kNext;
}

void Pager::Scrolled(RowRead read, int lines) {
  if (read == RowRead::kNone) return;
  a_.Scroll(lines);
  if (read == RowRead::kRead) a_.ShowRow();
  rows_.AfterScroll();
}

Flow Pager::PageDown() {
  if (rows_.LastPageShown()) a_.bar = static_cast<uint8_t>(rows_.LinesInUse());
  rows_.NextPage();
  return Flow::kNext;
}

Flow Pager::PageUp() {
  if (rows_.FirstPageShown()) a_.bar = 1;
  rows_.PreviousPage();
  return Flow::kNext;
}

Flow Pager::FirstPage() {
  a_.bar = 1;
  rows_.FirstPage();
  return Flow::kNext;
}

Flow Pager::LastPage() {
  a_.bar = static_cast<uint8_t>(rows_.LinesInUse());
  rows_.LastPage();
  return Flow::kNext;
}

}  // namespace

void RunPager(Context& ctx, const PagerDef& def, const PageArea& area, int32_t& entry_request,
              RowSource& rows) {
  Pager(ctx, def, area, entry_request, rows).Run();
}

}  // namespace tolva
