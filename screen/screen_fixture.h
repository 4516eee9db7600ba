// Test fixture of the screen services: a context on the fake platform in a
// temporary directory, with a few variables for test screens to bind.
#pragma once

#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "context/context.h"
#include "base/day_number.h"
#include "platform/key_codes.h"
#include "testing/fake_platform.h"
#include "testing/scratch_dir.h"

namespace tolva {

// Variables the test screens show and edit.
struct TestVars {
  Str<20> line;
  Str<8> text;
  Str<8> text2;
  Str<8> text3;
  Str<1> yn;
  int32_t date = 0;
  double amount = 0;
  int64_t phone = 0;
  uint8_t index = 0;
};

inline TestVars& Vars(Context& c) { return c.locals.Get<TestVars>(); }

// A menu screen with the main menu's window and items (fixed at screen
// row 4, column 19) and one with the payments menu's items.
inline constexpr Elem kMainMenuElems[] = {
    {.kind = Kind::kEntry, .row = 3, .col = 28},
    {.kind = Kind::kMenu, .row = 3, .col = 28, .flags = kWrap},
    {.kind = Kind::kItem, .row = 6, .col = 14, .text = " Charges by Date "},
    {.kind = Kind::kItem, .row = 7, .col = 13, .text = " Charges by Account "},
    {.kind = Kind::kItem, .row = 8, .col = 18, .text = " Payments "},
    {.kind = Kind::kItem, .row = 9, .col = 18, .text = " Reports "},
    {.kind = Kind::kItem, .row = 10, .col = 17, .text = " Statements "},
    {.kind = Kind::kItem, .row = 12, .col = 15, .text = " Single Account "},
    {.kind = Kind::kItem, .row = 13, .col = 18, .text = " Accounts "},
    {.kind = Kind::kItem, .row = 14, .col = 13, .text = " Customer Listings "},
    {.kind = Kind::kItem, .row = 15, .col = 16, .text = " Descriptions "},
    {.kind = Kind::kItem, .row = 16, .col = 16, .text = " Company Name "},
    {.kind = Kind::kItem, .row = 18, .col = 20, .text = " Quit "},
};
inline constexpr ScreenDef kMainMenu{.rows = 20, .cols = 44, .attr = 0x17, .at_row = 4,
                                     .at_col = 19, .elems = kMainMenuElems};

inline constexpr Elem kPaymentsElems[] = {
    {.kind = Kind::kEntry, .row = 2, .col = 30},
    {.kind = Kind::kMenu, .row = 2, .col = 30, .flags = kWrap},
    {.kind = Kind::kItem, .row = 5, .col = 12, .color = 0x70, .text = " Payment Entries "},
    {.kind = Kind::kItem, .row = 6, .col = 13, .color = 0x70, .text = " List Payments "},
    {.kind = Kind::kItem, .row = 7, .col = 12, .color = 0x70, .text = " Apply Payments "},
    {.kind = Kind::kItem, .row = 9, .col = 17, .color = 0x70, .text = " Exit "},
};
inline constexpr ScreenDef kPayments{.rows = 12, .cols = 38, .attr = 0x2E,
                                     .elems = kPaymentsElems};

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() : ctx_(std::make_unique<Context>(fake_.platform, dir_)) {}

  Context& ctx() { return *ctx_; }
  Screen& s() { return ctx_->screen; }
  TestVars& vars() { return Vars(*ctx_); }
  // `n` characters of the screen from (row, col).
  std::string Text(int row, int col, int n) { return s().Line(row).substr(col - 1, n); }
  int beeps() const { return static_cast<int>(fake_.speaker.beeps.size()); }
  // Alerts Ctrl-Esc so that a script that runs out ends the input.
  void Accept() {
    s().ClearAlerts();
    s().AlertKey(kKeyCtrlEsc);
    s().AcceptInput();
  }
  // Selects `field`, gives the keys and accepts input.
  void Edit(int field, std::initializer_list<int> keys) {
    s().SelectField(field);
    fake_.keyboard.Push(keys);
    Accept();
  }

  testing::ScratchDir scratch_;
  std::string dir_ = scratch_.path();
  testing::FakePlatform fake_{DayNumber(2026, 12, 22)};
  std::unique_ptr<Context> ctx_;
};

}  // namespace tolva
