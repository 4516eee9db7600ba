// The stack of open windows. Opening a window places it (where its
// definition puts it, else by the default placement next to the field or
// area used last), saves the cells under it and draws it in three passes:
// the colour areas; every element's colour, resolved against the cells the
// areas left; then the texts, frames and the content of the fields. Closing
// the topmost window puts back exactly what was under it and the cursor as
// it was when the window opened.
//
// Only the screen services (screen/screen_impl.h) hold one; the topmost
// window is the one every field service works on.
#pragma once

#include <memory>
#include <vector>

#include "screen/screen.h"
#include "screen/window.h"

namespace tolva {

class WindowStack {
 public:
  // Draws with `s` (its cells, its field values) and keeps its input state
  // (the last key is 0 after an open and a close).
  explicit WindowStack(Screen::Impl& s) : s_(s) {}
  WindowStack(const WindowStack&) = delete;
  WindowStack& operator=(const WindowStack&) = delete;

  // Opens the window of `def` on top: its first field is the next to edit.
  void Open(const ScreenDef& def);
  // Closes the topmost window; nothing when none is open.
  void Close();
  // The topmost window, nullptr when none is open.
  Window* top() const { return windows_.empty() ? nullptr : windows_.back().get(); }

 private:
  void Place(Window& w) const;
  void PaintAreas(const Window& w);
  void DrawContents(Window& w);
  void DrawTexts(const Window& w, int i);
  void DrawBoxes(const Window& w, int i);
  void DrawLoneItem(const Window& w, int i);
  void DrawEntryField(const Window& w, int i);
  void DrawDisplayField(const Window& w, int i);
  void DrawMenuField(Window& w, int i);
  // Every repetition of element `i` (one for elements outside a group).
  template <class F>
  void ForEachRep(const Window& w, int i, F f) const;

  Screen::Impl& s_;
  std::vector<std::unique_ptr<Window>> windows_;
};

}  // namespace tolva
