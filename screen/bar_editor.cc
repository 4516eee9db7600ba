/*
 * Waits for keys in a pause field or on a table's bar and turns them into the EditEnd the caller
 * gets. The bar's loop highlights a row, reads a key, takes the highlight off, then moves or ends
 * through Finish, which stores the row. Which rows hold data is judged from the characters in the
 * cell buffer, so the table must be drawn before Run starts.
 */
#include "screen/bar_editor.h"

#include <algorithm>

#include "platform/key_codes.h"
#include "screen/screen_impl.h"

namespace tolva {
namespace {

bool CompletesBar(int key) {
  switch (key) {
    case kKeyEnter:
    case kKeyBackspace:
    case kKeyPgUp:
    case kKeyPgDn:
    case kKeyIns:
    case kKeyDel:
    case kKeyCtrlPgUp:
    case kKeyCtrlPgDn:
      return true;
    default:
      return key >= 32 && key <= 255;
  }
}

}  // namespace

EditEnd PauseEditor::Run() {
  const int index = w_.fields[field_ - 1].elem;
  auto [row, col] = ElemPos(w_, index, s_.CurrentRep(w_, index));
  s_.last_area = FieldArea{row, col, static_cast<int>(w_.elem(index).text.size())};
  s_.last_key = s_.ReadKey();
  // Tested first, so an alerted Esc or Up ends as kAlerted, not kBackward.
  if (s_.Alerted(s_.last_key)) return EditEnd::kAlerted;
  return s_.last_key == kKeyEsc || s_.last_key == kKeyUp ? EditEnd::kBackward : EditEnd::kForward;
}

// Members initialise in the order the class declares them: index_ must stay ahead of e_ and n_,
// and e_ ahead of idx_, height_ and width_.
BarEditor::BarEditor(Screen::Impl& s, Window& w, int field)
    : s_(s),
      w_(w),
      index_(w.fields[field - 1].elem),
      e_(w.elem(index_)),
      n_(GroupSize(w, w.elems[index_].group)),
      idx_(s.VarOf(e_)),
      height_(std::max(e_.rows, 1)),
      width_(std::max(e_.cols, 1)) {
  if (idx_.none()) idx_ = s.GroupIndex(w, w.elems[index_].group);
}

bool BarEditor::Blank(int rep) const {
  auto [row, col] = ElemPos(w_, index_, rep);
  for (int r = row; r < row + height_; ++r) {
    if (s_.cells.ReadText(r, col, width_).find_first_not_of(' ') != std::string::npos) return false;
  }
  return true;
}

int BarEditor::DataRow(int from, int dir) const {
  // A start outside 1..n_ skips the loop and gives 0, so callers can pass bar_ - 1 or bar_ + 1
  // unchecked.
  for (int r = from; r >= 1 && r <= n_; r += dir) {
    if (!Blank(r)) return r;
  }
  return 0;
}

EditEnd BarEditor::Finish(int key, EditEnd end) {
  s_.last_key = key;
  idx_.SetNumber(bar_);
  if (end != EditEnd::kBackward) s_.chosen = bar_;
  return end;
}

EditEnd BarEditor::Run() {
  bar_ = idx_.none() ? 1 : static_cast<int>(idx_.integer());
  if (bar_ < 1 || bar_ > n_) bar_ = 1;
  if (Blank(bar_)) {
    if (int r = DataRow(1, 1)) bar_ = r;
  }
  for (;;) {
    auto [row, col] = ElemPos(w_, index_, bar_);
    s_.last_area = FieldArea{row, col, width_};
    const std::vector<Cell> under = s_.cells.Save(row, col, height_, width_);
    s_.cells.SetAttrs(row, col, height_, width_, w_.elems[index_].sel);
    const int key = s_.ReadKey();
    // Restored before the key is looked at, so that each return below leaves the row in its own
    // colours.
    s_.cells.Restore(row, col, height_, width_, under);
    if (s_.Alerted(key)) return Finish(key, EditEnd::kAlerted);
    // Left and Right move as Shift-Tab and Tab (the tables have one column).
    int k = key;
    // Only k is mapped; Finish is given key, so last_key still tells Left from Shift-Tab.
    if (key == kKeyLeft) k = kKeyShiftTab;
    if (key == kKeyRight) k = kKeyTab;
    switch (k) {
      case kKeyUp:
      case kKeyShiftTab:
        if (int r = DataRow(bar_ - 1, -1)) {
          bar_ = r;
          break;
        }
        // Up at the top hands the scroll to the procedure; Shift-Tab leaves.
        return Finish(key, k == kKeyUp ? EditEnd::kForward : EditEnd::kBackward);
      case kKeyDown:
      case kKeyTab:
        if (int r = DataRow(bar_ + 1, 1)) {
          bar_ = r;
          break;
        }
        // Down past the last data row of a short page goes to the group's
        // last row, where the procedure sees the end of its page.
        bar_ = n_;
        return Finish(key, EditEnd::kForward);
      // DataRow gives 0 when the whole group is blank; max then keeps the bar on row 1.
      case kKeyHome: bar_ = std::max(DataRow(1, 1), 1); break;
      case kKeyEnd: bar_ = std::max(DataRow(n_, -1), 1); break;
      case kKeyEsc: return Finish(key, EditEnd::kBackward);
      default:
        if (CompletesBar(key)) return Finish(key, EditEnd::kForward);
        s_.DoBeep();
        break;
    }
  }
}

}  // namespace tolva
