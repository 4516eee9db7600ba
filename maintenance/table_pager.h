// The keys of a table's list, written once over a row source.
//
// A table shows rows a page at a time in the list area of its window, with
// a highlight bar on one line. The pager runs the window and its input loop
// and handles the bar's keys: Ins adds, Enter (and Ctrl-Enter) changes, Del
// deletes the row under the bar through the table's form, called with
// REQUEST_MODE 1, 2 or 3; Down and Up move the bar and scroll one line at
// the page's edge; PgDn and PgUp page, Ctrl-PgUp and Ctrl-PgDn go to the
// first and the last page. Where the bar stays and what is read is the
// same for every table; how rows are found is the row source's:
//
//   - the browse table (maintenance/browse_table.h) pages over a file in the
//     order of one key, the file standing on the last line's record;
//   - the single-account list (accounts/single_account.h) pages over a list
//     of record numbers kept in memory.
//
// The pager keeps the bar's line in the table's own locals (the screen's
// repeat group and bar read it there), and the list area's place.
#pragma once

#include <cstdint>

#include "screen/input_loop.h"
#include "screen/screen_def.h"

namespace tolva {

struct Context;

// The display-field tag of a table's row fields (the line fields of the
// repeat group).
inline constexpr int kRowTag = 1;

// The list area and the bar: what the pager and its row source share.
struct PageArea {
  Screen& screen;
  uint8_t& bar;        // the bar's line, 1 to size (the table's BAR_INDEX)
  uint8_t& top;        // the area's screen row and column (AREA_TOP, AREA_LEFT)
  uint8_t& left;
  const int size;      // lines on a page, the area's height
  const int width;     // the area's width

  // Shows the row in the record buffer on the bar's line.
  void ShowRow() const { screen.ShowTag(kRowTag); }
  // The area up (1) or down (-1) by one line.
  void Scroll(int lines) const { screen.ScrollArea(top, left, size, width, lines); }
  // With fewer than a page of `rows`, blanks the lines left unused.
  void BlankUnused(int32_t rows) const {
    if (rows < size) screen.BlankArea(top + rows, left, size - rows, width);
  }
};

// How a one-line move went: no row there (nothing moves), the row came
// into view and is in the buffer, or the rows moved but the new one could
// not be read (its line is left blank).
enum class RowRead { kNone, kRead, kUnread };

// The rows of one table. Between keys the source stands wherever its own
// moves expect; each call below leaves the page drawn and the bar in place.
class RowSource {
 public:
  virtual ~RowSource() = default;

  // Once the window is open, before the first key: the first page.
  virtual void Open() = 0;
  // After the loop, before the window closes.
  virtual void Close() {}
  // The top of every pass of the input loop (restores REQUEST_MODE, offers
  // the add form on an empty list ...).
  virtual Flow BeforePass() = 0;
  // After each accept input.
  virtual void AfterInput() {}
  // The action of field 1, the placeholder reached on entry and on Esc.
  virtual Flow Placeholder(int key) = 0;
  // The action of another field before the bar (the locator's).
  virtual Flow OtherField(int /*field*/) { return Flow::kNext; }
  // Runs on the bar before its key is handled; false: not handled now.
  virtual bool BeforeKey() { return true; }

  // The lines the page shows: the rows, at most a page.
  virtual int32_t LinesInUse() = 0;
  // Whether the first (the last) row is on the page.
  virtual bool FirstPageShown() = 0;
  virtual bool LastPageShown() = 0;
  // The row after the last line, read; called only when the last row is
  // not on the page.
  virtual RowRead ReadBelow() = 0;
  // The row before the first line, read (kNone when the first line holds
  // the first row).
  virtual RowRead ReadAbove() = 0;
  // After a one-line scroll, the row shown.
  virtual void AfterScroll() {}
  // The page after (before) this one, the first and the last page. On the
  // last (first) page already, PgDn (PgUp) has put the bar on the last line
  // in use (line 1) first; Ctrl-PgUp and Ctrl-PgDn put it there always.
  virtual void NextPage() = 0;
  virtual void PreviousPage() = 0;
  virtual void FirstPage() = 0;
  virtual void LastPage() = 0;

  // Blanks the record buffer for the add form.
  virtual void ClearBuffer() = 0;
  // The row under the bar into the buffer; false when it cannot be (gone
  // since the page was read), with the page shown again.
  virtual bool ReadSelected() = 0;
  // After the form wrote (added, changed, deleted), or changed nothing.
  virtual void Added() = 0;
  virtual void Changed() = 0;
  virtual void Deleted() = 0;
  virtual void Unchanged() {}
};

struct PagerDef {
  const ScreenDef* screen = nullptr;
  // The bar's field number; fields before it are placeholders and locator.
  int bar_field = 2;
  // The table is a pick list when called with REQUEST_MODE 4: Enter
  // returns the row under the bar in the buffer with REQUEST_MODE 0.
  bool picks = false;
  // The form called with REQUEST_MODE 1, 2 or 3.
  void (*form)(Context&) = nullptr;
};

// Opens the table's window and runs it until the operator leaves (or picks
// a row). `entry_request` keeps REQUEST_MODE as it was on entry (the
// table's ENTRY_REQUEST); the source restores it every pass.
void RunPager(Context& ctx, const PagerDef& def, const PageArea& area, int32_t& entry_request,
              RowSource& rows);

}  // namespace tolva
