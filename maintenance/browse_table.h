// The browse table: one design for every table of the system, instantiated
// by a TableDef.
//
// A table shows the records of one file in the order of one key, a page of
// PageSize() lines at a time, with a highlight bar. Ins adds, Enter (and
// Ctrl-Enter) changes, Del deletes the highlighted record through the
// instance's update form, called with REQUEST_MODE 1, 2 or 3; the arrow and
// page keys scroll and page. Tables with a locator narrow the position as
// the operator types the leading part of the key.
//
// Called with REQUEST_MODE 4 the table is a pick list: it opens on the
// record nearest the key fields the caller left in the buffer, and Enter
// returns that record in the buffer with REQUEST_MODE 0. Otherwise it
// returns with the caller's REQUEST_MODE (or 1 when the file stayed empty
// after an offered add).
//
// Between keystrokes the file's current record is the one on the last used
// line of the page (line PAGE_COUNT) and the page shows consecutive records
// of the key order; every handler restores this. A page fill reads at most
// PageSize() records and a one-line scroll reads one.
//
// The keys are the table pager's (maintenance/table_pager.h); what is here
// is its row source over the file, the locator and the pick list's start.
//
// The page size, the list area and the locator's place and width are read
// from the table's screen definition: the repeat group's lines, the bar's
// width, the display field tagged kLocatorTag.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/fixed_string.h"
#include "data/record_file.h"
#include "maintenance/table_pager.h"
#include "screen/screen_def.h"

namespace tolva {

struct Context;

// The static locals of one table instance.
struct TableLocals {
  uint8_t BAR_INDEX = 0;
  uint8_t AREA_TOP = 0;
  uint8_t AREA_LEFT = 0;
  int32_t PAGE_COUNT = 0;
  int32_t ENTRY_REQUEST = 0;
  int32_t TARGET_POINTER = 0;
  int32_t LOCATOR_LENGTH = 0;
  int32_t SAVED_BAR = 0;
  Str<8> LOCATOR;  // the locator text as typed
};

// Display-field tags the table screens use: kRowTag (maintenance/
// table_pager.h) on the line fields of the repeat group, and this one.
inline constexpr int kLocatorTag = 2;  // the locator display field

struct TableDef {
  const ScreenDef* screen = nullptr;
  FileId file = FileId::REC;
  KeyId key = KeyId::REC_TRANDATNDX;
  // The instance's locals (one struct per instance, kept in ctx.locals).
  TableLocals& (*locals)(Context&) = nullptr;
  // The update form called with REQUEST_MODE 1, 2 or 3.
  void (*update_form)(Context&) = nullptr;
  // Puts the typed locator text into the key's first field in the buffer;
  // set exactly when the screen has a locator field.
  void (*store_locator)(Context&, std::string_view text) = nullptr;

  // Lines on a page, and the list area's height, from the repeat group.
  constexpr int PageSize() const { return ListAreaOf(*screen).lines; }
  // The list area's width: the bar's.
  constexpr int AreaWidth() const { return ListAreaOf(*screen).width; }
  // The locator display field, nullptr for a table without a locator.
  constexpr const Elem* Locator() const { return TaggedDisplay(*screen, kLocatorTag); }
  // At most this many locator characters (0: no locator).
  constexpr int LocatorMax() const { return Locator() ? Locator()->pic.width : 0; }
  // The bar's field number: after the placeholders (two with a locator).
  constexpr int BarField() const { return Locator() ? 3 : 2; }
};

// Runs the table until the operator leaves it (or chooses a record).
void RunTable(Context& ctx, const TableDef& table);

// Locator stores shared by the instances.
// The text without trailing blanks into a text key field.
void StoreLocatorText(Str<5>& field, std::string_view text);
// The text read as a date (runs of digits month/day/year) into a date field.
void StoreLocatorDate(Context& ctx, int32_t& field, std::string_view text);

}  // namespace tolva
