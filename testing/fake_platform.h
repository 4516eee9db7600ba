// Test doubles of the platform: a virtual console that tests read as 25
// lines of text, a scripted keyboard, a speaker that records beeps, a fixed
// clock, a printer that captures bytes, and a terminator that unwinds.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace tolva::testing {

class FakeConsole : public Console {
 public:
  void Present(const CellGrid& grid, const CursorState& cursor) override {
    grid_ = grid;
    cursor_ = cursor;
    ++presents_;
  }
  const CellGrid& grid() const { return grid_; }
  const CursorState& cursor() const { return cursor_; }
  int presents() const { return presents_; }

 private:
  CellGrid grid_{};
  CursorState cursor_{};
  int presents_ = 0;
};

// Hands out the scripted keys in order. When the script runs out it returns
// Ctrl-Esc, which leaves every procedure at once, and counts how often it
// did so; a test that expects its script to be used up checks `overrun()`.
class ScriptedKeyboard : public Keyboard {
 public:
  void Push(int key) { keys_.push_back(key); }
  void Push(std::initializer_list<int> keys) {
    for (int k : keys) keys_.push_back(k);
  }
  // Pushes each character of `text` as its key code.
  void Type(std::string_view text) {
    for (unsigned char c : text) keys_.push_back(c);
  }
  int NextKey() override;
  int PeekKey() override { return keys_.empty() ? 0 : keys_.front(); }
  size_t pending() const { return keys_.size(); }
  int overrun() const { return overrun_; }
  // Called before each key is handed out (tests use it to look at the
  // screen as the operator would when pressing that key).
  std::function<void(int key)> on_key;

 private:
  std::deque<int> keys_;
  int overrun_ = 0;
};

class RecordingSpeaker : public Speaker {
 public:
  void Beep(int frequency, int duration) override {
    beeps.emplace_back(frequency, duration);
  }
  std::vector<std::pair<int, int>> beeps;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(int32_t today) : today_(today) {}
  int32_t Today() override { return today_; }
  int32_t TimeOfDay() override { return time_; }
  void Set(int32_t today) { today_ = today; }
  void SetTime(int32_t hhmmss) { time_ = hhmmss; }

 private:
  int32_t today_;
  int32_t time_ = 93000;
};

// Captures every byte, the forms runs announce and where documents begin.
// `fail_writes` makes the next n writes fail with `reason`, to test the
// device-error prompt.
class CapturePrinter : public Printer {
 public:
  std::string Name() const override { return "test printer"; }
  bool Write(std::string_view bytes, std::string* reason) override;
  bool EndRun(std::string* reason) override;
  void BeginRun(const PrintForm& form) override {
    forms.push_back({std::string(form.name), form.lines, form.columns});
  }
  void BeginDocument(std::string_view name) override {
    documents.push_back({std::string(name), bytes.size()});
  }
  void MarkPage(std::span<const LineMark> lines) override {
    marked_pages.emplace_back(lines.begin(), lines.end());
  }
  struct Form {
    std::string name;
    int lines = 0;
    int columns = 0;
    bool operator==(const Form&) const = default;
  };
  struct Document {
    std::string name;
    size_t at = 0;  // the bytes taken before the mark
    bool operator==(const Document&) const = default;
  };
  std::string bytes;
  std::vector<Form> forms;
  std::vector<Document> documents;
  std::vector<std::vector<LineMark>> marked_pages;  // a page's lines each
  int runs = 0;
  int fail_writes = 0;
  std::string fail_reason = "printer not ready";

 private:
  bool in_run_ = false;
};

// Thrown by FakeTerminator::Exit so that a test sees the program end.
struct ProgramExited {
  int status;
};

class FakeTerminator : public Terminator {
 public:
  [[noreturn]] void Exit(int status) override { throw ProgramExited{status}; }
  void Restore() override { ++restores; }
  int restores = 0;
};

// All doubles in one place, wired into a Platform.
struct FakePlatform {
  explicit FakePlatform(int32_t today = 82000) : clock(today) {
    platform.console = &console;
    platform.keyboard = &keyboard;
    platform.speaker = &speaker;
    platform.clock = &clock;
    platform.printer = &printer;
    platform.terminator = &terminator;
  }
  FakeConsole console;
  ScriptedKeyboard keyboard;
  RecordingSpeaker speaker;
  FixedClock clock;
  CapturePrinter printer;
  FakeTerminator terminator;
  Platform platform;
};

}  // namespace tolva::testing
