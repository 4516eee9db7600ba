// SGLACTABL: one customer's open items, a page of 18 lines over an
// in-memory list of entries.
#include <algorithm>
#include <cstdint>
#include <string>
#include <new>
#include <utility>
#include <vector>

#include "accounts/accounts.h"
#include "accounts/screens.h"
#include "accounts/single_account.h"
#include "context/context.h"
#include "context/record_vars.h"
#include "data/error_codes.h"
#include "maintenance/maintenance.h"
#include "platform/key_codes.h"
#include "maintenance/table_pager.h"

namespace tolva {
namespace {

using namespace record_vars;

constexpr int kHeadingTag = 2;
constexpr int kBarField = 2;

SglactablLocals& State(Context& c) { return c.locals.Get<SglactablLocals>(); }
Var BarIndex(Context& c) { return Var(State(c).BAR_INDEX); }

inline constexpr Elem kSglactablElems[] = {
    {.kind = Kind::kArea, .row = 4, .col = 2, .rows = 1, .cols = 48,
     .color = Attr(kLightGreen, kMagenta)},
    {.kind = Kind::kArea, .row = 6, .col = 3, .rows = 18, .cols = 46,
     .color = Attr(kBlack, kWhite)},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 24, .cols = 50,
     .color = Attr(kBrightWhite, kMagenta), .dividers = {5, 0}},
    {.kind = Kind::kText, .row = 2, .col = 6, .text = "SINGLE ACCOUNT"},
    {.kind = Kind::kText, .row = 3, .col = 6, .text = "NO."},
    {.kind = Kind::kDisplay, .row = 3, .col = 10, .pic = Picture::String(5),
     .var = [](Context& c) { return Var(c.ACCOUNT_NUMBER); }, .tag = kHeadingTag},
    {.kind = Kind::kText, .row = 3, .col = 17, .text = "NAME"},
    {.kind = Kind::kDisplay, .row = 3, .col = 22, .pic = Picture::String(25),
     .var = CusName, .tag = kHeadingTag},
    {.kind = Kind::kText, .row = 4, .col = 6, .text = "DATE   REF      DESC               AMOUNT"},
    // 1: the placeholder reached on entry and when the list is left
    {.kind = Kind::kEntry, .row = 3, .col = 47},
    // 2: the bar over the 18 lines
    {.kind = Kind::kRepeat, .var = BarIndex, .down = 18, .count = 5},
    {.kind = Kind::kBar, .row = 6, .col = 3, .rows = 1, .cols = 46, .var = BarIndex,
     .back = kPrevField},
    {.kind = Kind::kDisplay, .row = 6, .col = 4, .pic = kPicDate,
     .var = RecDate, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 6, .col = 13, .pic = Picture::String(8),
     .var = RecRef, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 6, .col = 22, .pic = Picture::String(14),
     .var = RecDesc, .tag = kRowTag},
    {.kind = Kind::kDisplay, .row = 6, .col = 37, .pic = kPicAmount,
     .var = RecAmount, .tag = kRowTag},
};

inline constexpr ScreenDef kSglactablScreen{.rows = 24, .cols = 50,
                                            .attr = Attr(kYellow, kMagenta),
                                            .elems = kSglactablElems};

// Lines on a page (the list area's height) and the area's width.
constexpr int kPageSize = ListAreaOf(kSglactablScreen).lines;
constexpr int kAreaWidth = ListAreaOf(kSglactablScreen).width;

// The rows of the list: the customer's entries in memory, TOP_INDEX the
// one on the first line.
//
// Other consoles may save meanwhile, and the files show what they saved
// once this one has waited for a key. So every redraw (a page move, the
// first or last page, a return from a form) collects the customer's
// entries again (Refresh): the list keeps its order for the entries still
// there as they were, drops the ones gone and places the others as a
// change made here would be placed; the first line and the bar stay on
// their entries, or on the ones now in their places. One-line moves read
// no more than they did.
class EntryRows : public RowSource {
 public:
  EntryRows(Context& ctx, const PageArea& area)
      : ctx_(ctx), s_(ctx.screen), L_(State(ctx)), a_(area), rec_(ctx.files.REC()) {}

  void Open() override;
  void Close() override {
    L_.LIST.clear();
    L_.LIST.shrink_to_fit();
  }
  Flow BeforePass() override;
  void AfterInput() override { ctx_.MESSAGE.Clear(); }
  Flow Placeholder(int key) override;

  int32_t LinesInUse() override { return std::min(Count(), kPageSize); }
  bool FirstPageShown() override { return L_.TOP_INDEX == 1; }
  bool LastPageShown() override { return L_.TOP_INDEX + kPageSize - 1 >= Count(); }
  RowRead ReadBelow() override {
    ++L_.TOP_INDEX;
    return ReadLine(kPageSize);
  }
  RowRead ReadAbove() override {
    if (L_.TOP_INDEX <= 1) return RowRead::kNone;
    --L_.TOP_INDEX;
    return ReadLine(1);
  }
  void AfterScroll() override { rec_.Clear(); }
  // The list read again first, so that the move counts from the page's
  // first entry as the file holds it now.
  void NextPage() override {
    Refresh();
    L_.TOP_INDEX += kPageSize;
    Draw();
  }
  void PreviousPage() override {
    Refresh();
    L_.TOP_INDEX -= kPageSize;
    Draw();
  }
  void FirstPage() override {
    Refresh();
    L_.TOP_INDEX = 1;
    Draw();
  }
  void LastPage() override {
    Refresh();
    L_.TOP_INDEX = Count() - (kPageSize - 1);
    Draw();
  }

  void ClearBuffer() override { rec_.Clear(); }
  bool ReadSelected() override;
  void Added() override;
  void Changed() override;
  void Deleted() override {
    L_.LIST.erase(L_.LIST.begin() + static_cast<ptrdiff_t>(selected_));
    DrawPage();
  }
  // Back from a form that wrote nothing: the bar on the record it opened.
  void Unchanged() override {
    L_.SAVED_POINTER = L_.LIST[selected_].record;
    DrawPage();
  }

 private:
  int32_t Count() const { return static_cast<int32_t>(L_.LIST.size()); }
  // Lists the record in the buffer as `record` in its place and puts the
  // bar on it.
  void Enlist(int32_t record);
  void BuildList();
  // The customer's entries as the file holds them now, in date order
  // (equal dates in record-number order).
  std::vector<SglactablEntry> Collect();
  void Append(std::vector<SglactablEntry>& list, int32_t record, const RecRecord& rec);
  void Sort();
  // The list again from the file, TOP_INDEX and SAVED_POINTER kept on
  // their entries (or the ones now in their places).
  void Refresh();
  // Reads the list again and draws the page.
  void DrawPage() {
    Refresh();
    Draw();
  }
  void Draw();
  bool DrawLine(int line);
  // The entry of `line` into the buffer, the bar on that line (kUnread, the
  // bar where it was, when it cannot be read).
  RowRead ReadLine(int line);
  void Find(int32_t record);
  void CallForm(int16_t request) {
    ctx_.REQUEST_MODE = request;
    UPDCHGES(ctx_);
  }
  bool Belongs(const RecRecord& rec) const { return rec.CUSNO == ctx_.ACCOUNT_NUMBER; }

  Context& ctx_;
  Screen& s_;
  SglactablLocals& L_;
  const PageArea& a_;
  RecordFile& rec_;
  bool built_ = false;
  size_t selected_ = 0;  // the entry ReadSelected read
};

void EntryRows::Open() {
  L_.LIST_LOADED = 1;
  L_.SAVED_POINTER = -1;
  L_.TOP_INDEX = 1;
  L_.LIST.clear();
}

Flow EntryRows::BeforePass() {
  if (built_ && L_.LIST_LOADED && L_.LIST.empty()) {
    // Nothing to list: offer the add form; still nothing, the inquiry ends.
    rec_.Clear();
    CallForm(kRequestAdd);
    if (ctx_.REQUEST_MODE == kRequestDone && Belongs(ctx_.REC)) Enlist(rec_.Pointer());
    if (L_.LIST.empty()) {
      L_.LIST_LOADED = 0;
      s_.SelectField(1);
    }
  }
  ctx_.REQUEST_MODE = static_cast<int16_t>(L_.ENTRY_REQUEST);
  // The form's customer lookup may have changed the CUS buffer.
  s_.ShowTag(kHeadingTag);
  return Flow::kNext;
}

Flow EntryRows::Placeholder(int key) {
  if (key == kKeyEsc || !L_.LIST_LOADED) {
    L_.LIST.clear();
    return Flow::kLeave;
  }
  BuildList();
  return Flow::kNext;
}

void EntryRows::BuildList() {
  L_.LIST = Collect();
  built_ = true;
  L_.TOP_INDEX = 1;
  L_.SAVED_POINTER = -1;
  Draw();
}

// Collects the customer's entries through the customer-number key: the same
// entries a pass over the whole file would find, sorted the same way.
std::vector<SglactablEntry> EntryRows::Collect() {
  std::vector<SglactablEntry> list;
  rec_.Clear();
  ctx_.REC.CUSNO = ctx_.ACCOUNT_NUMBER;
  ctx_.REC.DATE = INT32_MIN;
  const std::string wanted = Upper(ctx_.ACCOUNT_NUMBER.view());
  rec_.SetOrderPosition(KeyId::REC_TRANACTNDX);
  for (rec_.Next(); ctx_.files.ErrorCode() == 0; rec_.Next()) {
    // Whether the key folds letter case or not, every exact match lies in
    // the run of numbers equal to it without case.
    if (Upper(ctx_.REC.CUSNO.view()) != wanted) break;
    if (Belongs(ctx_.REC)) Append(list, rec_.Pointer(), ctx_.REC);
  }
  // Date order; equal dates in record-number order, as a pass in record
  // order followed by a stable sort gives.
  std::sort(list.begin(), list.end(), [](const SglactablEntry& a, const SglactablEntry& b) {
    if (a.date != b.date) return a.date < b.date;
    return a.record < b.record;
  });
  rec_.Clear();
  return list;
}

void EntryRows::Refresh() {
  if (!built_) return;
  std::vector<SglactablEntry> now = Collect();
  const int32_t count = Count();
  auto record_at = [&](int32_t index) {  // from 1; -1 past either end
    return index >= 1 && index <= count ? L_.LIST[index - 1].record : -1;
  };
  const int32_t top_record = record_at(L_.TOP_INDEX);
  int32_t saved_index = 0;
  for (int32_t i = 1; i <= count; ++i)
    if (L_.LIST[i - 1].record == L_.SAVED_POINTER) saved_index = i;
  // The entries kept, in the list's order; the others after them, then
  // placed by date as Enlist places one.
  std::vector<SglactablEntry> list;
  list.reserve(now.size());
  std::vector<bool> kept(now.size(), false);
  std::vector<size_t> by_record(now.size());
  for (size_t i = 0; i < now.size(); ++i) by_record[i] = i;
  std::sort(by_record.begin(), by_record.end(),
            [&](size_t a, size_t b) { return now[a].record < now[b].record; });
  for (const SglactablEntry& e : L_.LIST) {
    auto it = std::lower_bound(by_record.begin(), by_record.end(), e.record,
                               [&](size_t i, int32_t r) { return now[i].record < r; });
    if (it == by_record.end() || now[*it].record != e.record) continue;
    const SglactablEntry& n = now[*it];
    if (n.date != e.date || n.cusno != e.cusno || kept[*it]) continue;
    kept[*it] = true;
    list.push_back(n);
  }
  const bool same = list.size() == now.size() && list.size() == L_.LIST.size();
  if (same) return;  // nothing another console did shows in the list
  for (size_t i = 0; i < now.size(); ++i)
    if (!kept[i]) list.push_back(now[i]);
  L_.LIST = std::move(list);
  Sort();
  // The first line and the saved entry: the same records, or the entries
  // now in their places.
  auto index_of = [&](int32_t record, int32_t was) {
    for (int32_t i = 1; i <= Count(); ++i)
      if (L_.LIST[i - 1].record == record) return i;
    return std::max(1, std::min(was, Count()));
  };
  L_.TOP_INDEX = index_of(top_record, L_.TOP_INDEX);
  if (L_.SAVED_POINTER >= 0 && Count() > 0)
    L_.SAVED_POINTER = L_.LIST[index_of(L_.SAVED_POINTER, saved_index) - 1].record;
}

void EntryRows::Append(std::vector<SglactablEntry>& list, int32_t record, const RecRecord& rec) {
  try {
    list.push_back({record, rec.DATE, rec.CUSNO});
  } catch (const std::bad_alloc&) {
    ctx_.MESSAGE = DataStore::TextOfCode(kErrNoMemory);
    s_.Beep();
  }
}

// Customer number, then date, both stable: an entry appended again after a
// change goes after the others of its date.
void EntryRows::Sort() {
  std::stable_sort(L_.LIST.begin(), L_.LIST.end(),
                   [](const SglactablEntry& a, const SglactablEntry& b) {
                     if (a.cusno != b.cusno) return a.cusno < b.cusno;
                     return a.date < b.date;
                   });
}

// Puts `record` on the first line (or the last page) with the bar on it.
void EntryRows::Find(int32_t record) {
  L_.SAVED_POINTER = record;
  for (size_t i = 0; i < L_.LIST.size(); ++i) {
    if (L_.LIST[i].record == record) L_.TOP_INDEX = static_cast<int32_t>(i) + 1;
  }
  DrawPage();
}

void EntryRows::Draw() {
  const int32_t count = Count();
  L_.TOP_INDEX = std::max(1, std::min(L_.TOP_INDEX, count - (kPageSize - 1)));
  uint8_t bar = L_.BAR_INDEX;
  for (int line = 1; line <= kPageSize; ++line) {
    if (DrawLine(line) && L_.LIST[L_.TOP_INDEX + line - 2].record == L_.SAVED_POINTER) {
      bar = static_cast<uint8_t>(line);
    }
  }
  L_.BAR_INDEX = bar;
  if (L_.BAR_INDEX > count) L_.BAR_INDEX = static_cast<uint8_t>(count);
  L_.SAVED_POINTER = -1;
  rec_.Clear();
  a_.BlankUnused(count);
}

// Shows the entry of `line` there; a transaction that cannot be read leaves
// the line as it was.
bool EntryRows::DrawLine(int line) {
  if (ReadLine(line) != RowRead::kRead) return false;
  a_.ShowRow();
  return true;
}

bool EntryRows::ReadSelected() {
  const int32_t i = L_.TOP_INDEX + L_.BAR_INDEX - 1;
  if (i < 1 || i > Count()) {
    ctx_.MESSAGE = DataStore::TextOfCode(kErrNotFound);
    BuildList();
    return false;
  }
  const SglactablEntry& entry = L_.LIST[i - 1];
  rec_.Get(entry.record);
  if (ctx_.files.ErrorCode() != 0) {
    ctx_.MESSAGE = ctx_.files.ErrorText();
    BuildList();
    return false;
  }
  // The number a delete freed goes to the next record added: a record of
  // that number for another customer or day is not the entry shown, which
  // is gone.
  if (ctx_.REC.CUSNO != entry.cusno || ctx_.REC.DATE != entry.date) {
    ctx_.MESSAGE = DataStore::TextOfCode(kErrNotFound);
    BuildList();
    return false;
  }
  selected_ = static_cast<size_t>(i - 1);
  return true;
}

RowRead EntryRows::ReadLine(int line) {
  const int32_t index = L_.TOP_INDEX + line - 1;
  if (index < 1 || index > Count()) return RowRead::kUnread;
  rec_.Get(L_.LIST[index - 1].record);
  if (ctx_.files.ErrorCode() != 0) return RowRead::kUnread;
  L_.BAR_INDEX = static_cast<uint8_t>(line);
  return RowRead::kRead;
}

void EntryRows::Changed() {
  const int32_t record = L_.LIST[selected_].record;
  L_.LIST.erase(L_.LIST.begin() + static_cast<ptrdiff_t>(selected_));
  if (Belongs(ctx_.REC)) {
    Enlist(record);
  } else {
    // Moved to another customer: the last page, the bar on the last entry.
    a_.bar = kPageSize;
    LastPage();
  }
}

void EntryRows::Added() {
  if (Belongs(ctx_.REC)) {
    Enlist(rec_.Pointer());
  } else {
    DrawPage();  // stored for the other customer; this page stays
  }
}

void EntryRows::Enlist(int32_t record) {
  Append(L_.LIST, record, ctx_.REC);
  Sort();
  Find(record);
}

}  // namespace

void SGLACTABL(Context& ctx) {
  SglactablLocals& L = State(ctx);
  const PageArea area{.screen = ctx.screen, .bar = L.BAR_INDEX, .top = L.AREA_TOP,
                      .left = L.AREA_LEFT, .size = kPageSize, .width = kAreaWidth};
  EntryRows rows(ctx, area);
  const PagerDef pager{.screen = &kSglactablScreen, .bar_field = kBarField, .form = UPDCHGES};
  RunPager(ctx, pager, area, L.ENTRY_REQUEST, rows);
}

std::span<const NamedScreen> SingleAccountListScreens() {
  static constexpr NamedScreen kScreens[] = {{.name = "SGLACTABL", .screen = &kSglactablScreen}};
  return kScreens;
}

}  // namespace tolva
