#include "maintenance/browse_table.h"

#include <algorithm>

#include "base/key_table.h"
#include "context/context.h"
#include "platform/key_codes.h"
#include "screen/input_loop.h"

namespace tolva {
namespace {

// One call of a table: the definition, its locals and its file.
class Table {
 public:
  Table(Context& ctx, const TableDef& def)
      : ctx_(ctx),
        s_(ctx.screen),
        def_(def),
        L_(def.locals(ctx)),
        f_(ctx.files.file(def.file)),
        size_(def.PageSize()),
        width_(def.AreaWidth()),
        locator_(def.Locator()),
        bar_field_(def.BarField()) {}

  void Run();

 private:
  int Size() const { return size_; }
  // PAGE_COUNT as the main loop computes it.
  int32_t LinesInUse() { return std::min<int32_t>(f_.Records(), Size()); }
  Flow BeforePass();
  Flow Action(int field);
  Flow LocatorPlaceholder();
  Flow BarField();
  bool LocatorStep();  // false: stop, a typed-ahead key is waiting
  // The bar's keys: a key table, one member per key.
  Flow Dispatch(int key);
  Flow Add();        // Ins
  Flow Choose();     // Enter: returns the record to a pick list's caller
  Flow Change();     // Ctrl-Enter, and Enter outside a pick list
  Flow Delete();     // Del
  Flow LineDown();   // Down: scrolls one line on the last line
  Flow LineUp();     // Up: scrolls one line on the first line
  Flow PageDown();   // PgDn
  Flow PageUp();     // PgUp
  Flow FirstPage();  // Ctrl-PgUp
  Flow LastPage();   // Ctrl-PgDn
  void CallForm(int16_t request) {
    ctx_.REQUEST_MODE = request;
    def_.update_form(ctx_);
  }
  void FILL_PAGE();
  void SHOW_ROW() { s_.ShowTag(kRowTag); }
  void READ_SELECTED() {
    f_.Skip(-(L_.PAGE_COUNT - L_.BAR_INDEX + 1));
    f_.Next();
  }
  void LOCATE();
  // Back on the last line's record after a form that changed nothing.
  void BackToLastLine() { f_.Skip(L_.PAGE_COUNT - L_.BAR_INDEX); }
  // The list area up (1) or down (-1) by one line.
  void Scroll(int lines) { s_.ScrollArea(L_.AREA_TOP, L_.AREA_LEFT, size_, width_, lines); }
  // Rebuilds the page around the current record (after a write).
  void RefillAroundCurrent() {
    L_.TARGET_POINTER = f_.Pointer();
    f_.SetOrderPosition(def_.key);
    f_.Skip(-1);
    FILL_PAGE();
  }
  void ShowLocator(std::string_view text) {
    L_.LOCATOR = text;
    s_.ShowTag(kLocatorTag);
  }
  void PlaceLocatorCursor() {
    s_.PlaceCursor(s_.WindowRow() + locator_->row - 1,
                   s_.WindowCol() + locator_->col - 1 + L_.LOCATOR_LENGTH);
  }

  Context& ctx_;
  Screen& s_;
  const TableDef& def_;
  TableLocals& L_;
  RecordFile& f_;
  const int size_;   // lines on a page, the list area's height
  const int width_;  // the list area's width
  const Elem* const locator_;  // nullptr: no locator
  const int bar_field_;
};

void Table::Run() {
  L_.ENTRY_REQUEST = ctx_.REQUEST_MODE;
  L_.LOCATOR.Clear();  // the window opens with an empty locator
  WindowScope window(s_, *def_.screen);
  s_.CursorOff();
  L_.BAR_INDEX = 1;
  L_.AREA_TOP = static_cast<uint8_t>(s_.FieldRow(bar_field_));
  L_.AREA_LEFT = static_cast<uint8_t>(s_.FieldCol(bar_field_));
  if (ctx_.REQUEST_MODE == kRequestSelect) {
    f_.SetOrderPosition(def_.key);
    f_.Next();
    L_.TARGET_POINTER = ctx_.files.ErrorCode() == 0 ? f_.Pointer() : 0;
    f_.Skip(-1);
    FILL_PAGE();
    // The record found, back in the buffer. Reading it made it current, so
    // skip on (skipping reads nothing) to the last line's record, where
    // every key handler expects the file to stand.
    f_.Get(L_.TARGET_POINTER);
    if (ctx_.files.ErrorCode() == 0) f_.Skip(LinesInUse() - L_.BAR_INDEX);
  } else {
    f_.SetOrder(def_.key);
    FILL_PAGE();
  }

  InputLoopDef loop;
  loop.ctrl_enter_upper = bar_field_ - 1;
  loop.ctrl_enter_select = bar_field_;
  loop.ctrl_enter_exempt = bar_field_;
  loop.before_pass = [this] { return BeforePass(); };
  loop.action = [this](int field) { return Action(field); };
  RunInputLoop(s_, loop);
  L_.TARGET_POINTER = 0;
}

Flow Table::BeforePass() {
  int32_t records = f_.Records();
  L_.PAGE_COUNT = LinesInUse();
  ctx_.REQUEST_MODE = static_cast<int16_t>(L_.ENTRY_REQUEST);
  L_.TARGET_POINTER = 0;
  if (records == 0) {
    // An empty file offers the add form at once; nothing added, leave.
    f_.Clear();
    CallForm(kRequestAdd);
    if (f_.Records() == 0) return Flow::kLeave;
    f_.SetOrder(def_.key);
    FILL_PAGE();
    L_.BAR_INDEX = 1;
    L_.PAGE_COUNT = 1;
  }
  return Flow::kNext;
}

Flow Table::Action(int field) {
  if (field == 1) return s_.LastKey() == kKeyEsc ? Flow::kLeave : Flow::kNext;
  if (field == bar_field_) return BarField();
  if (field == 2 && locator_) return LocatorPlaceholder();
  return Flow::kNext;
}

Flow Table::LocatorPlaceholder() {
  int key = s_.LastKey();
  if (key == kKeyEsc || key == kKeyUp) {
    ShowLocator("");
    s_.SelectField(1);
    s_.CursorOff();
  } else {
    L_.LOCATOR_LENGTH = 0;
    PlaceLocatorCursor();
  }
  return Flow::kNext;
}

Flow Table::BarField() {
  if (locator_ && !LocatorStep()) return Flow::kNext;
  return Dispatch(s_.LastKey());
}

bool Table::LocatorStep() {
  int key = s_.LastKey();
  std::string text(L_.LOCATOR.view().substr(0, L_.LOCATOR_LENGTH));
  if (IsCharKey(key)) {
    if (L_.LOCATOR_LENGTH < def_.LocatorMax()) {
      text.push_back(static_cast<char>(key));
      ++L_.LOCATOR_LENGTH;
    }
  } else if (key == kKeyBackspace) {
    if (L_.LOCATOR_LENGTH > 0) text.resize(--L_.LOCATOR_LENGTH);
  } else {
    L_.LOCATOR_LENGTH = 0;
    text.clear();
  }
  ShowLocator(text);
  PlaceLocatorCursor();
  // The key's other fields keep what the buffer holds: blank after a page
  // fill, the record just shown after a one-line scroll.
  def_.store_locator(ctx_, text);
  // Typed-ahead characters are collected first and searched for once. Only
  // a locator key waits for the next one: any other key (PgDn, Enter ...)
  // is still handled, whatever the operator typed after it.
  const bool locator_key = IsCharKey(key) || key == kKeyBackspace;
  int waiting = s_.KeyWaiting();
  if (locator_key && (IsCharKey(waiting) || waiting == kKeyBackspace)) return false;
  if (L_.LOCATOR_LENGTH > 0) LOCATE();
  return true;
}

Flow Table::Dispatch(int key) {
  static constexpr KeyBinding<Table, Flow> kBarKeys[] = {
      {kKeyIns, &Table::Add},           {kKeyEnter, &Table::Choose},
      {kKeyCtrlEnter, &Table::Change},  {kKeyDel, &Table::Delete},
      {kKeyDown, &Table::LineDown},     {kKeyUp, &Table::LineUp},
      {kKeyPgDn, &Table::PageDown},     {kKeyPgUp, &Table::PageUp},
      {kKeyCtrlPgUp, &Table::FirstPage}, {kKeyCtrlPgDn, &Table::LastPage},
  };
  const auto handle = HandlerOf(kBarKeys, key);
  return handle ? (this->*handle)() : Flow::kNext;
}

Flow Table::Add() {
  f_.Clear();
  CallForm(kRequestAdd);
  if (ctx_.REQUEST_MODE == kRequestDone) RefillAroundCurrent();
  return Flow::kNext;
}

Flow Table::Choose() {
  if (ctx_.REQUEST_MODE != kRequestSelect) return Change();
  READ_SELECTED();
  ctx_.REQUEST_MODE = kRequestDone;
  return Flow::kLeave;
}

Flow Table::Change() {
  READ_SELECTED();
  CallForm(kRequestChange);
  if (ctx_.REQUEST_MODE == kRequestDone) {
    RefillAroundCurrent();
  } else {
    BackToLastLine();
  }
  return Flow::kNext;
}

Flow Table::Delete() {
  READ_SELECTED();
  CallForm(kRequestDelete);
  if (ctx_.REQUEST_MODE == kRequestDone) {
    f_.Skip(-L_.BAR_INDEX);
    FILL_PAGE();
  } else {
    BackToLastLine();
  }
  return Flow::kNext;
}

Flow Table::LineDown() {
  if (L_.BAR_INDEX == Size() && !f_.Eof()) {
    Scroll(1);
    f_.Next();
    SHOW_ROW();
  }
  return Flow::kNext;
}

Flow Table::LineUp() {
  if (L_.BAR_INDEX != 1) return Flow::kNext;
  // From the last line to the one before the first, and back.
  f_.Skip(-(Size() - 1));
  if (!f_.Bof()) {
    f_.Previous();
    if (ctx_.files.ErrorCode() == 0) {
      Scroll(-1);
      SHOW_ROW();
    } else if (ctx_.files.ErrorCode() == kErrNotAvailable) {
      f_.Next();
    }
  }
  f_.Skip(Size() - 1);
  return Flow::kNext;
}

Flow Table::PageDown() {
  if (f_.Eof()) {
    L_.BAR_INDEX = static_cast<uint8_t>(L_.PAGE_COUNT);
  } else {
    FILL_PAGE();
  }
  return Flow::kNext;
}

Flow Table::PageUp() {
  f_.Skip(-(Size() - 1));
  if (f_.Bof()) {
    L_.BAR_INDEX = 1;
    f_.Skip(Size() - 1);
  } else {
    f_.Skip(-(Size() + 1));
    FILL_PAGE();
  }
  return Flow::kNext;
}

Flow Table::FirstPage() {
  f_.SetOrder(def_.key);
  L_.BAR_INDEX = 1;
  FILL_PAGE();
  return Flow::kNext;
}

Flow Table::LastPage() {
  L_.BAR_INDEX = static_cast<uint8_t>(L_.PAGE_COUNT);
  if (!f_.Eof()) {
    f_.SetOrder(def_.key);
    f_.Skip(-Size());
    FILL_PAGE();
  }
  return Flow::kNext;
}

void Table::FILL_PAGE() {
  const int size = Size();
  f_.Skip(size - 1);
  if (f_.Eof()) {
    f_.SetOrder(def_.key);
    f_.Skip(-size);
  } else {
    f_.Skip(-(size - 1));
  }
  L_.SAVED_BAR = L_.BAR_INDEX;
  for (L_.BAR_INDEX = 1; L_.BAR_INDEX <= size; ++L_.BAR_INDEX) {
    if (f_.Eof()) break;
    f_.Next();
    SHOW_ROW();
    if (f_.Pointer() == L_.TARGET_POINTER) L_.SAVED_BAR = L_.BAR_INDEX;
  }
  L_.BAR_INDEX = static_cast<uint8_t>(L_.SAVED_BAR);
  f_.Clear();
  // A file shorter than a page leaves lines unused: blank them.
  int32_t records = f_.Records();
  if (records < size) {
    s_.BlankArea(L_.AREA_TOP + records, L_.AREA_LEFT, size_ - records, width_);
  }
}

void Table::LOCATE() {
  f_.SetOrderPosition(def_.key);
  if (f_.Eof()) {
    f_.Previous();
  } else {
    f_.Next();
  }
  L_.TARGET_POINTER = f_.Pointer();
  f_.Skip(-1);
  FILL_PAGE();
}

}  // namespace

void RunTable(Context& ctx, const TableDef& table) { Table(ctx, table).Run(); }

void StoreLocatorText(Str<5>& field, std::string_view text) { field = TrimRight(text); }

void StoreLocatorDate(Context& ctx, int32_t& field, std::string_view text) {
  field = ReadLocatorDate(text, ctx.screen.CurrentYear());
}

}  // namespace tolva
