// Accept input: field after field of the topmost window until one is
// completed, a placeholder is reached, or an alerted key is pressed; the
// backwards rules; the alerted keys; the key wait with Ctrl-Break.
#include "platform/key_codes.h"
#include "screen/bar_editor.h"
#include "screen/entry_editor.h"
#include "screen/menu_editor.h"
#include "screen/screen_impl.h"

namespace tolva {
namespace {

// Where a field left backwards goes: its backwards target; else the nearest
// earlier field edited since the window opened; else field 1.
int BackwardsTarget(const Window& w, int field) {
  const Elem& e = w.field_elem(field);
  if (e.back != 0) return ResolveField(w, e.back, field);
  for (int f = field - 1; f >= 1; --f) {
    if (w.fields[f - 1].edited) return f;
  }
  return 1;
}

}  // namespace

int Screen::Impl::ReadKey() {
  for (;;) {
    platform.console->Present(cells.grid, cursor);
    int key = platform.keyboard->NextKey();
    if (key != kKeyCtrlBreak) return key;
    StopBox("Ctrl-Break");
  }
}

bool Screen::Impl::Alerted(int key) const {
  for (auto [lo, hi] : alerts) {
    if (key >= lo && key <= hi) return true;
  }
  return false;
}

void Screen::AcceptInput() {
  Impl& s = *impl_;
  Window* w = s.top();
  if (!w || w->field_count() == 0) return;
  const int n = w->field_count();
  int f = w->next ? w->next : n;
  for (;;) {
    const Elem& e = w->field_elem(f);
    EditEnd end = EditEnd::kForward;
    if (!IsPlaceholder(e)) {
      w->fields[f - 1].edited = true;
      switch (e.kind) {
        case Kind::kMenu: end = MenuEditor(s, *w, f).Run(); break;
        case Kind::kPause: end = PauseEditor(s, *w, f).Run(); break;
        case Kind::kBar: end = BarEditor(s, *w, f).Run(); break;
        default: end = EntryEditor(s, *w, f).Run(); break;
      }
    }
    if (end != EditEnd::kBackward || IsPlaceholder(e)) {
      // Completed, alerted, or a placeholder reached: back to the procedure.
      w->current = f;
      w->next = f < n ? f + 1 : 0;
      return;
    }
    w->fields[f - 1].edited = false;
    f = BackwardsTarget(*w, f);
  }
}

int Screen::CurrentField() const { return impl_->top() ? impl_->top()->current : 0; }
int Screen::LastKey() const { return impl_->last_key; }
int Screen::KeyWaiting() { return impl_->platform.keyboard->PeekKey(); }
int Screen::ChosenItem() const { return impl_->chosen; }

void Screen::SelectField(int ref) {
  Window* w = impl_->top();
  if (w) w->next = ResolveField(*w, ref, w->current);
}

void Screen::ClearAlerts() { impl_->alerts.clear(); }

void Screen::AlertKey(int key) { AlertKeys(key, key); }

void Screen::AlertKeys(int first, int last) {
  if (impl_->alerts.size() < Impl::kMaxAlerts) impl_->alerts.emplace_back(first, last);
}

}  // namespace tolva
