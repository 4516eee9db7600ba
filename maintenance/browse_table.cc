#include "maintenance/browse_table.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "context/context.h"
#include "data/file_layout.h"
#include "platform/key_codes.h"

namespace tolva {
namespace {

// The rows of a table: a file in the order of one key. Between keys the
// file stands on the last line's record (line PAGE_COUNT).
//
// Other consoles may save meanwhile, and the files show what they saved
// once this one has waited for a key (DataStore::LetGo). So every redraw
// reads its rows from the file again, at its place: a page move, the first
// or last page (again when already there), a return from a form. The rows
// on show are known by record number, so the form opens on the record
// under the bar even when others added or deleted records above it, and
// the bar comes back to that record, or to the nearest when it is gone.
// A number freed by a delete may be given to a record added after it, so a
// row is the one shown only while the record of that number still has the
// key it was shown with. Keys that do not redraw read no more than they did.
class KeyOrderRows : public RowSource {
 public:
  KeyOrderRows(Context& ctx, const TableDef& def, const PageArea& area)
      : ctx_(ctx),
        s_(ctx.screen),
        def_(def),
        L_(def.locals(ctx)),
        a_(area),
        f_(ctx.files.file(def.file)),
        locator_(def.Locator()),
        key_fields_(KeyFields(def)),
        shown_(static_cast<size_t>(area.size), 0),
        shown_images_(static_cast<size_t>(area.size)) {}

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
    Shift(1);
    return RowRead::kRead;
  }
  RowRead ReadAbove() override;
  void NextPage() override {
    if (f_.Eof()) {
      LastPage();  // on the last page: read again, the bar on its last line
    } else {
      FILL_PAGE();
    }
  }
  void PreviousPage() override;
  void FirstPage() override {
    f_.SetOrder(def_.key);
    FILL_PAGE();
  }
  void LastPage() override;

  void ClearBuffer() override { f_.Clear(); }
  bool ReadSelected() override;
  void Added() override { RefillAroundCurrent(); }
  // After the form's save (the page starts at the record); or its
  // refusal, the record gone meanwhile.
  void Changed() override {
    f_.Get(f_.Pointer() != 0 ? f_.Pointer() : selected_);
    if (ctx_.files.ErrorCode() == 0) {
      RefillAroundCurrent();
    } else {
      RefillInPlace();
    }
  }
  void Deleted() override {
    f_.Skip(-L_.BAR_INDEX);
    FILL_PAGE();
  }
  // Back from a form that wrote nothing: others may have saved meanwhile.
  void Unchanged() override {
    f_.Get(selected_);
    RefillInPlace();
  }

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
  // The page read again from its first line, the bar on the record
  // ReadSelected read, current when it is still there (the last Get
  // found it); when it is gone, on the record now next to where it stood.
  void RefillInPlace();
  // The page read again from its first line, the bar on the record now at
  // or after the key of `image` (on the last record when none is), on the
  // bar's line.
  void RefillNear(const std::vector<unsigned char>& image);
  // The bar's line was read as another record than the one it shows.
  bool OtherThanShown(int line) const;
  // From the position on, the record at or after it the bar goes on.
  void RefillNearPosition();
  // The page scrolled one line (1: up, a new last line), the record brought
  // in (current, in the buffer) on the new line.
  void Shift(int lines);
  // Where the key of the table's order is in a record image: the fields'
  // byte ranges.
  struct Bytes {
    size_t offset, size;
  };
  static std::vector<Bytes> KeyFields(const TableDef& def);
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
  const std::vector<Bytes> key_fields_;
  std::vector<int32_t> shown_;  // the record number on each line of the page
  std::vector<std::vector<unsigned char>> shown_images_;  // and the record as shown
  int32_t selected_ = 0;        // what ReadSelected read, and as it read it
  std::vector<unsigned char> selected_image_;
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
      f_.Skip(L_.PAGE_COUNT - L_.BAR_INDEX);
    }
  } else {
    f_.SetOrder(def_.key);
    FILL_PAGE();
  }
}

Flow KeyOrderRows::BeforePass() {
  // PAGE_COUNT is the lines in use as the last fill found them (FILL_PAGE).
  ctx_.REQUEST_MODE = static_cast<int16_t>(L_.ENTRY_REQUEST);
  L_.TARGET_POINTER = 0;
  // An empty page whose file others have added to since: read it again.
  if (L_.PAGE_COUNT == 0 && f_.Records() > 0) FirstPage();
  if (L_.PAGE_COUNT == 0) {
    // An empty file offers the add form at once; nothing added, leave.
    f_.Clear();
    CallForm(kRequestAdd);
    if (f_.Records() == 0) return Flow::kLeave;
    f_.SetOrder(def_.key);
    FILL_PAGE();
    L_.BAR_INDEX = 1;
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
      Shift(-1);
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
    FirstPage();  // on the first page: read again, the bar on line 1
  } else {
    f_.Skip(-(Size() + 1));
    FILL_PAGE();
  }
}

void KeyOrderRows::LastPage() {
  f_.SetOrder(def_.key);
  f_.Skip(-Size());
  FILL_PAGE();
  L_.BAR_INDEX = static_cast<uint8_t>(std::max<int32_t>(L_.PAGE_COUNT, 1));
}

std::vector<KeyOrderRows::Bytes> KeyOrderRows::KeyFields(const TableDef& def) {
  const FileLayout& layout = LayoutOf(def.file);
  std::vector<Bytes> bytes;
  for (int i : layout.keys[static_cast<size_t>(layout.KeyIndex(def.key))].fields) {
    const FieldDef& field = layout.fields[static_cast<size_t>(i)];
    const size_t size = field.kind == FieldKind::kString  ? static_cast<size_t>(field.width)
                        : field.kind == FieldKind::kInt32 ? sizeof(int32_t)
                                                          : sizeof(int64_t);
    bytes.push_back({field.offset, size});
  }
  return bytes;
}

bool KeyOrderRows::OtherThanShown(int line) const {
  const std::vector<unsigned char> now = f_.Image();
  const std::vector<unsigned char>& shown = shown_images_[static_cast<size_t>(line - 1)];
  for (const Bytes& b : key_fields_) {
    if (b.offset + b.size > now.size() || b.offset + b.size > shown.size()) return true;
    if (std::memcmp(now.data() + b.offset, shown.data() + b.offset, b.size) != 0) return true;
  }
  return false;
}

// The record under the bar by its number: the one shown there, whatever
// others added or deleted above it since the page was read.
bool KeyOrderRows::ReadSelected() {
  const int line = L_.BAR_INDEX;
  f_.Get(shown_[static_cast<size_t>(line - 1)]);
  if (ctx_.files.ErrorCode() != 0 || OtherThanShown(line)) {
    // Deleted by another (its number perhaps another's since): the page as
    // it is now, the bar on the record now next to where it stood.
    RefillNear(shown_images_[static_cast<size_t>(line - 1)]);
    return false;
  }
  selected_ = f_.Pointer();
  selected_image_ = f_.Image();
  return true;
}

void KeyOrderRows::RefillInPlace() {
  if (ctx_.files.ErrorCode() != 0) return RefillNear(selected_image_);
  L_.TARGET_POINTER = f_.Pointer();
  // From the bar's record back to the line before the first.
  f_.Skip(-L_.BAR_INDEX);
  FILL_PAGE();
}

void KeyOrderRows::RefillNear(const std::vector<unsigned char>& image) {
  f_.TakeImage(image);
  f_.SetOrderPosition(def_.key);
  if (f_.Eof()) {
    f_.Previous();
  } else {
    f_.Next();
  }
  L_.TARGET_POINTER = f_.Pointer();
  f_.Skip(-L_.BAR_INDEX);
  FILL_PAGE();
}

void KeyOrderRows::RefillNearPosition() {
  if (f_.Eof()) {
    f_.Previous();
  } else {
    f_.Next();
  }
  L_.TARGET_POINTER = f_.Pointer();
  f_.Skip(-1);
  FILL_PAGE();
}

void KeyOrderRows::Shift(int lines) {
  if (lines > 0) {
    std::rotate(shown_.begin(), shown_.begin() + 1, shown_.end());
    std::rotate(shown_images_.begin(), shown_images_.begin() + 1, shown_images_.end());
  } else {
    std::rotate(shown_.rbegin(), shown_.rbegin() + 1, shown_.rend());
    std::rotate(shown_images_.rbegin(), shown_images_.rbegin() + 1, shown_images_.rend());
  }
  const size_t line = lines > 0 ? shown_.size() - 1 : 0;
  shown_[line] = f_.Pointer();
  shown_images_[line] = f_.Image();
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
    shown_[L_.BAR_INDEX - 1] = f_.Pointer();
    shown_images_[L_.BAR_INDEX - 1] = f_.Image();
    if (f_.Pointer() == L_.TARGET_POINTER) L_.SAVED_BAR = L_.BAR_INDEX;
  }
  L_.BAR_INDEX = static_cast<uint8_t>(L_.SAVED_BAR);
  f_.Clear();
  // The lines in use as the file stands at this fill (another console may
  // add or delete before the next); a file shorter than a page leaves lines
  // unused: blank them.
  const int32_t records = f_.Records();
  L_.PAGE_COUNT = std::min<int32_t>(records, size);
  a_.BlankUnused(records);
}

void KeyOrderRows::LOCATE() {
  f_.SetOrderPosition(def_.key);
  RefillNearPosition();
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
