// Test fixture of the print procedures: a program context on a fresh
// directory holding the five files, empty, a fixed clock and a printer that
// captures every byte; helpers that add records through the record files,
// and helpers that write out expected printer streams from a layout.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "app/context.h"
#include "testing/fake_platform.h"

namespace tolva::testing {

// 1 January 1990 (a Monday), the day the tests run on.
inline constexpr int32_t kTestToday = 69035;

inline std::string MakeTempDir() {
  std::string path = (std::filesystem::temp_directory_path() / "tolva-print-XXXXXX").string();
  if (mkdtemp(path.data()) == nullptr) std::abort();
  return path;
}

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

inline std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The end of a page: one CR, the fill lines, then the footer's text.
inline std::string PageEnd(int fill, std::string_view footer) {
  return "\r" + std::string(fill, '\n') + std::string(footer);
}

class PrintTest : public ::testing::Test {
 protected:
  PrintTest() : dir_(MakeTempDir()), fake_(kTestToday), ctx_(fake_.platform, dir_) {
    for (FileId id : {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY, FileId::CON}) {
      ctx_.files.file(id).Create();
    }
  }
  ~PrintTest() override { std::filesystem::remove_all(dir_); }

  void AddCharge(std::string_view cusno, std::string_view acct, int32_t date, double amount,
                 std::string_view ref = "", std::string_view desc = "") {
    ctx_.REC = RecRecord{};
    ctx_.REC.CUSNO = cusno;
    ctx_.REC.ACCT = acct;
    ctx_.REC.DATE = date;
    ctx_.REC.AMOUNT = amount;
    ctx_.REC.REF = ref;
    ctx_.REC.DESC = desc;
    ctx_.files.REC().Add();
    ASSERT_EQ(ctx_.files.ErrorCode(), 0);
  }
  void AddCustomer(std::string_view cusno, std::string_view name, std::string_view addr1 = "",
                   std::string_view addr2 = "", int64_t phone = 0, std::string_view labels = "N",
                   std::string_view contacts = "") {
    ctx_.CUS = CusRecord{};
    ctx_.CUS.CUSNO = cusno;
    ctx_.CUS.NAME = name;
    ctx_.CUS.ADDR1 = addr1;
    ctx_.CUS.ADDR2 = addr2;
    ctx_.CUS.PHONE = phone;
    ctx_.CUS.LABELS = labels;
    ctx_.CUS.CONTACTS = contacts;
    ctx_.CUS.INTEREST = "N";
    ctx_.files.CUS().Add();
    ASSERT_EQ(ctx_.files.ErrorCode(), 0);
  }
  void AddPayment(std::string_view cusno, std::string_view acct, int32_t date, double amount,
                  std::string_view desc = "") {
    ctx_.PAY = PayRecord{};
    ctx_.PAY.CUSNO = cusno;
    ctx_.PAY.PMTACCT = acct;
    ctx_.PAY.DATE = date;
    ctx_.PAY.PMTAMT = amount;
    ctx_.PAY.DESC = desc;
    ctx_.files.PAY().Add();
    ASSERT_EQ(ctx_.files.ErrorCode(), 0);
  }
  void AddFormat(const ConRecord& con) {
    ctx_.CON = con;
    ctx_.files.CON().Add();
    ASSERT_EQ(ctx_.files.ErrorCode(), 0);
  }

  const std::string& printed() const { return fake_.printer.bytes; }

  std::string dir_;
  FakePlatform fake_;
  Context ctx_;
};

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
