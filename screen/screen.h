// The screen services: the 80x25 cell buffer, the stack of windows opened
// from screen definitions, field display, and field input.
//
// One Screen exists for the program (in the context). Every interactive
// procedure opens its window with a WindowScope, whose end closes it and
// puts back exactly what was under it.
//
// Input state (current field, last key code, chosen item, alerted keys,
// insert/overwrite mode, last active field area) is global to the Screen
// and survives across windows, as procedures rely on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/fatal_info.h"
#include "platform/platform.h"
#include "screen/screen_def.h"

namespace tolva {

struct Context;

class Screen {
 public:
  Screen(Platform& platform, Context& ctx);
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // --- the cell buffer -------------------------------------------------
  const CellGrid& cells() const;
  // The 25 rows as text, one std::string of 80 bytes (code page 437) each.
  std::vector<std::string> Lines() const;
  std::string Line(int row) const;  // row 1..25
  Cell At(int row, int col) const;  // 1-based
  CursorState cursor() const;
  // Hands the buffer to the console. Done by the screen before every wait
  // for a key; a procedure that works a long time without waiting (the
  // posting run, printing) calls it after drawing its window.
  void Present();

  // --- windows ---------------------------------------------------------
  // Opens the window of `def` over the current screen: position (fixed or
  // the default placement rule), save what is under it, fill, draw the
  // three passes; select field 1; last key code 0.
  void OpenWindow(const ScreenDef& def);
  // Closes the topmost window, restoring the saved cells.
  void CloseWindow();
  // Screen row and column of the topmost window's top-left cell.
  int WindowRow() const;
  int WindowCol() const;

  void CursorOff();
  void PlaceCursor(int row, int col);  // screen position
  // Default colour for blanking; Cancel makes blanking use the window's.
  void SetDefaultColor(int fg, int bg);
  void CancelDefaultColor();
  // Fills the area (screen positions) with blanks in the current colour
  // and makes it the last active field area.
  void BlankArea(int row, int col, int rows, int cols);
  void BlankScreen();
  // Scrolls the area up by `count` rows (down when negative), blanking the
  // rows that come free; the area becomes the last active field area.
  void ScrollArea(int row, int col, int rows, int cols, int count);

  // --- fields ------------------------------------------------------------
  // Shows each field's variable in the field (fields first..last; 0, 0 =
  // every field and every bound display field).
  void DisplayFields(int first = 0, int last = 0);
  // Shows the display fields carrying `tag` (inside a repeat group: on the
  // repetition its index variable names, 1 when out of range).
  void ShowTag(int tag);
  // Copies each field's screen content into its variable (0, 0 = all).
  void UpdateVariables(int first = 0, int last = 0);

  // --- input ---------------------------------------------------------------
  void ClearAlerts();
  void AlertKey(int key);
  void AlertKeys(int first, int last);
  // Runs field input on the topmost window until a field is completed or
  // left towards a placeholder, or an alerted key is pressed.
  void AcceptInput();
  int CurrentField() const;   // field the last input ended in
  int LastKey() const;        // key code that ended the last input
  int KeyWaiting();           // next key without taking it; 0 if none
  int ChosenItem() const;     // item chosen in the last menu, 0 if none
  void SelectField(int ref);  // the next field accept input edits
  int FieldRow(int ref) const;     // screen row of a field
  int FieldCol(int ref) const;     // screen column
  int LastFieldNumber() const;     // number of fields of the window

  // --- other services ------------------------------------------------------
  void Beep(int frequency = 150, int duration = 16);
  int32_t Today();
  int CurrentYear();
  // The stop box with `message` (shown in single quotes). Returns when the
  // operator continues; ends the program (status 0) when asked to.
  void Stop(std::string_view message);
  // The stop box of a save that was not made: Enter (true) tries again,
  // Esc (false) leaves the form; the program goes on either way.
  bool SaveStop(std::string_view message);
  // The stop box of a save refused because another operator changed or
  // deleted the record: Enter (true) goes on with the form, Esc (false)
  // leaves it; the program goes on either way.
  bool FormStop(std::string_view message);
  // The stop box without a choice, shown while `wait` runs (it waits for
  // another program and answers whether that ended); gone afterwards.
  bool WaitingBox(std::string_view message, const std::function<bool()>& wait);
  // The fatal error report: the "Program Halt" box, the report appended to
  // the diagnostic file, exit status 255.
  [[noreturn]] void Fatal(const FatalInfo& info);
  // The device-error prompt for a printer that cannot be written: a box
  // naming `device` and `reason`. True when the operator asks to retry,
  // false when the output is given up.
  bool DeviceError(std::string_view device, std::string_view reason);
  // Where the fatal error report appends its diagnostic file TOLVA.ERR:
  // the directory of the data files ("." until set).
  void SetDiagnosticDirectory(std::string directory);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Opens a window for the life of a procedure.
class WindowScope {
 public:
  WindowScope(Screen& screen, const ScreenDef& def) : screen_(screen) {
    screen_.OpenWindow(def);
  }
  ~WindowScope() { screen_.CloseWindow(); }
  WindowScope(const WindowScope&) = delete;
  WindowScope& operator=(const WindowScope&) = delete;

 private:
  Screen& screen_;
};

// Text functions.
std::string Centre(std::string_view text, size_t width);
std::string Upper(std::string_view text);
std::string_view TrimRight(std::string_view text);

}  // namespace tolva
