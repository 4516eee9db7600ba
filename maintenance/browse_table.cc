#include "maintenance/browse_table.h"

#include <algorithm>
#include <string>

#include "context/context.h"
#include "platform/key_codes.h"

namespace tolva {
namespace {

// The rows of a table: a file in the order of one key. Between keys the
// file stands on the last line's record (line PAGE_COUNT).
class KeyOrderRows : public RowSource {
 public:
  KeyOrderRows(Context& ctx, const TableDef& def, const PageArea& area)
      : ctx_(ctx),
        s_(ctx.screen),
        def_(def),
        L_(def.locals(ctx)),
        a_(area),
        f_(ctx.files.file(def.file)),
        locator_(def.Locator()) {}

  void Open() override;
  void Close() override { L_.TARGET_POINTER = 0; }
  Flow BeforePass() override;
  Flow Placeholder(int key) override { return key == kKeyEsc ? Flow::kLeave : Flow::kNext; }
  Flow OtherField(int field) override {
    return field == 2 && locator_ ? LocatorPlaceholder() : Flow::kNext;
  }
  bool BeforeKey() override { return !locator_ || LocatorStep(); }

  int32_t LinesInUse() override { return L_.PAGE_COUNT; }
  bool FirstPageShown() override;
  bool LastPageShown() override { return f_.Eof(); }
  RowRead ReadBelow() override {
    f_.Next();
    return RowRead::kRead;
  }
  RowRead ReadAbove() override;
  void NextPage() override {
    if (!f_.Eof()) FILL_PAGE();
  }
  void PreviousPage() override;
  void FirstPage() override {
    f_.SetOrder(def_.key);
    FILL_PAGE();
  }
  void LastPage() override;

  void ClearBuffer() override { f_.Clear(); }
  bool ReadSelected() override {
    f_.Skip(-(L_.PAGE_COUNT - L_.BAR_INDEX + 1));
    f_.Next();
    return true;
  }
  void Added() override { RefillAroundCurrent(); }
  void Changed() override { RefillAroundCurrent(); }
  void Deleted() override {
    f_.Skip(-L_.BAR_INDEX);
    FILL_PAGE();
  }
  // Back on the last line's record after a form that changed nothing.
  void Unchanged() override { f_.Skip(L_.PAGE_COUNT - L_.BAR_INDEX); }

 private:
  int Size() const { return a_.size; }
  Flow LocatorPlaceholder();
  bool LocatorStep();  // false: stop, a typed-ahead key is waiting
  void CallForm(int16_t request) {
    ctx_.REQUEST_MODE = request;
    def_.update_form(ctx_);
  }
  void FILL_PAGE();
  void LOCATE();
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
  const PageArea& a_;
  RecordFile& f_;
  const Elem* const locator_;  // nullptr: no locator
};

void KeyOrderRows::Open() {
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
    if (ctx_.files.ErrorCode() == 0) {
      f_.Skip(std::min<int32_t>(f_.Records(), Size()) - L_.BAR_INDEX);
    }
  } else {
    f_.SetOrder(def_.key);
    FILL_PAGE();
  }
}

Flow KeyOrderRows::BeforePass() {
  int32_t records = f_.Records();
  L_.PAGE_COUNT = std::min<int32_t>(records, Size());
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

Flow KeyOrderRows::LocatorPlaceholder() {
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

bool KeyOrderRows::LocatorStep() {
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

// From the last line to the one before the first, and back.
RowRead KeyOrderRows::ReadAbove() {
  RowRead read = RowRead::kNone;
  f_.Skip(-(Size() - 1));
  if (!f_.Bof()) {
    f_.Previous();
    if (ctx_.files.ErrorCode() == 0) {
      read = RowRead::kRead;
    } else if (ctx_.files.ErrorCode() == kErrNotAvailable) {
      f_.Next();
    }
  }
  f_.Skip(Size() - 1);
  return read;
}

// To the first line and back (skipping reads nothing).
bool KeyOrderRows::FirstPageShown() {
  f_.Skip(-(Size() - 1));
  const bool first = f_.Bof();
  f_.Skip(Size() - 1);
  return first;
}

void KeyOrderRows::PreviousPage() {
  f_.Skip(-(Size() - 1));
  if (f_.Bof()) {
    f_.Skip(Size() - 1);
  } else {
    f_.Skip(-(Size() + 1));
    FILL_PAGE();
  }
}

void KeyOrderRows::LastPage() {
  if (!f_.Eof()) {
    f_.SetOrder(def_.key);
    f_.Skip(-Size());
    FILL_PAGE();
  }
}

void KeyOrderRows::FILL_PAGE() {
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
    a_.ShowRow();
    if (f_.Pointer() == L_.TARGET_POINTER) L_.SAVED_BAR = L_.BAR_INDEX;
  }
  L_.BAR_INDEX = static_cast<uint8_t>(L_.SAVED_BAR);
  f_.Clear();
  // A file shorter than a page leaves lines unused: blank them.
  a_.BlankUnused(f_.Records());
}

void KeyOrderRows::LOCATE() {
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

void RunTable(Context& ctx, const TableDef& table) {
  TableLocals& L = table.locals(ctx);
  L.LOCATOR.Clear();  // the window opens with an empty locator
  const PageArea area{.screen = ctx.screen, .bar = L.BAR_INDEX, .top = L.AREA_TOP,
                      .left = L.AREA_LEFT, .size = table.PageSize(), .width = table.AreaWidth()};
  KeyOrderRows rows(ctx, table, area);
  const PagerDef pager{.screen = table.screen, .bar_field = table.BarField(), .picks = true,
                       .form = table.update_form};
  RunPager(ctx, pager, area, L.ENTRY_REQUEST, rows);
}

void StoreLocatorText(Str<5>& field, std::string_view text) { field = TrimRight(text); }

void StoreLocatorDate(Context& ctx, int32_t& field, std::string_view text) {
  field = ReadLocatorDate(text, ctx.screen.CurrentYear());
}

}  // namespace tolva
