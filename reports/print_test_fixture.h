// Test fixture of the print procedures: a program context on a fresh
// directory holding the seven files, empty, a fixed clock and a printer that
// captures every byte; helpers that add records through the record files,
// and helpers that write out expected printer streams from a layout.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "context/context.h"
#include "testing/files_context.h"
#include "testing/records.h"

namespace tolva::testing {

// 1 January 1990 (a Monday), the day the tests run on.
inline constexpr int32_t kTestToday = 69035;

// One piece of an expected line: `text` at column `col`, blank-padded to
// `width` when given.
struct Piece {
  int col;
  std::string_view text;
  int width = 0;
};

// A printed line: the pieces at their columns, blanks between, as long as
// its last piece reaches.
inline std::string Row(std::initializer_list<Piece> pieces) {
  std::string line;
  for (const Piece& p : pieces) {
    std::string text(p.text);
    if (p.width > 0) text.resize(p.width, ' ');
    const size_t at = p.col - 1;
    if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
    line.replace(at, text.size(), text);
  }
  return line;
}

// `s` right-aligned in `width` columns (amounts as a picture prints them).
inline std::string Right(std::string_view s, int width) {
  return std::string(width > static_cast<int>(s.size()) ? width - s.size() : 0, ' ') +
         std::string(s);
}

// "C0001" and so on: a key numbered `i` after a one-letter prefix.
inline std::string Numbered(char prefix, int i) {
  std::string digits = std::to_string(i);
  return prefix + std::string(digits.size() < 4 ? 4 - digits.size() : 0, '0') + digits;
}

inline std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The end of a page: one CR, the fill lines, then the footer's text.
inline std::string PageEnd(int fill, std::string_view footer) {
  return "\r" + std::string(fill, '\n') + std::string(footer);
}

// A fresh program: its own directory with the seven files, empty.
struct PrintWorld {
  PrintWorld() : files(kTestToday), dir(files.dir.path()), fake(files.fake()), ctx(files.ctx()) {
    // The fixture's records need not survive a crash: one unit for all of
    // them saves a flush per record.
    ctx.files.BeginUnit();
  }
  PrintWorld(const PrintWorld&) = delete;
  PrintWorld& operator=(const PrintWorld&) = delete;

  void AddCharge(std::string_view cusno, std::string_view acct, int32_t date, double amount,
                 std::string_view ref = "", std::string_view desc = "") {
    Add(ctx, Item(cusno, date, amount, ref, desc, acct));
    ASSERT_EQ(ctx.files.ErrorCode(), 0);
  }
  void AddCustomer(std::string_view cusno, std::string_view name, std::string_view addr1 = "",
                   std::string_view addr2 = "", int64_t phone = 0, std::string_view labels = "N",
                   std::string_view contacts = "") {
    Add(ctx, Customer{.cusno = cusno,
                      .name = name,
                      .addr1 = addr1,
                      .addr2 = addr2,
                      .phone = phone,
                      .contacts = contacts,
                      .labels = labels,
                      .interest = "N"}
                 .record());
    ASSERT_EQ(ctx.files.ErrorCode(), 0);
  }
  void AddPayment(std::string_view cusno, std::string_view acct, int32_t date, double amount,
                  std::string_view desc = "") {
    Add(ctx, Payment(cusno, date, amount, desc, acct));
    ASSERT_EQ(ctx.files.ErrorCode(), 0);
  }
  void AddFormat(const ConRecord& con) {
    Add(ctx, con);
    ASSERT_EQ(ctx.files.ErrorCode(), 0);
  }

  const std::string& printed() const { return fake.printer.bytes; }

  ScratchFiles files;
  const std::string dir;
  FakePlatform& fake;
  Context& ctx;
};

class PrintTest : public ::testing::Test, public PrintWorld {};

// Shows where two printer streams part, with LF and CR made visible.
inline std::string Visible(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\n')
      out += "<LF>\n";
    else if (c == '\r')
      out += "<CR>";
    else
      out += c;
  }
  return out;
}

inline ::testing::AssertionResult SameStream(std::string_view expected, std::string_view actual) {
  if (expected == actual) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) ++at;
  const size_t from = at > 160 ? at - 160 : 0;
  return ::testing::AssertionFailure()
         << "streams differ at byte " << at << " (expected " << expected.size() << " bytes, got "
         << actual.size() << ")\n--- expected from byte " << from << ":\n"
         << Visible(expected.substr(from, 320)) << "\n--- got:\n"
         << Visible(actual.substr(from, 320));
}

}  // namespace tolva::testing
