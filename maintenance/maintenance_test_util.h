// Test support for the tables and forms: a fresh program context over data
// files in a temporary directory, records put straight into the files, a
// model of RECVABLE.DAT in key order, and a snapshot of the screen taken
// each time the program asks for a key (what the operator sees when
// pressing it).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "context/context.h"
#include "base/day_number.h"
#include "platform/key_codes.h"
#include "screen/picture.h"
#include "testing/fake_platform.h"
#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/slow_keyboard.h"

namespace tolva {

// So that a failed comparison shows the record as a person reads it.
inline void PrintTo(const RecRecord& r, std::ostream* os) {
  *os << "{" << FormatDate(r.DATE) << " " << r.CUSNO.view() << " " << r.ACCT.view() << " "
      << r.REF.view() << " " << r.DESC.view() << " " << r.AMOUNT << "}";
}

}  // namespace tolva

namespace tolva::table_test {

using testing::FakePlatform;
using testing::ScriptedKeyboard;
using testing::SlowKeyboard;

struct Snapshot {
  int key = 0;  // the key handed out next
  CellGrid cells{};
  std::vector<std::string> lines;  // 25 rows of 80 characters
  int window_row = 0;              // the topmost window
  int window_col = 0;
  CursorState cursor;

  // Text at screen row/column (1-based), `n` characters.
  std::string Text(int row, int col, int n) const { return lines[row - 1].substr(col - 1, n); }
  // Screen position of `text`, {0, 0} when it is not shown.
  std::pair<int, int> Find(std::string_view text) const {
    for (int r = 0; r < kScreenRows; ++r) {
      size_t c = lines[r].find(text);
      if (c != std::string::npos) return {r + 1, static_cast<int>(c) + 1};
    }
    return {0, 0};
  }
  bool Shows(std::string_view text) const { return Find(text).first != 0; }
};

// One receivable record with the number the file gave it.
struct RecItem {
  int32_t recno = 0;
  RecRecord r;
};

inline bool RecKeyLess(const RecItem& a, const RecItem& b) {
  return std::tie(a.r.DATE, a.r.CUSNO, a.recno) < std::tie(b.r.DATE, b.r.CUSNO, b.recno);
}

// The 75 columns a CHGES line shows for a record.
inline std::string ChgesRow(const RecRecord& r) {
  std::string s(75, ' ');
  auto put = [&s](size_t at, std::string_view v) { s.replace(at, v.size(), v); };
  put(0, FormatDate(r.DATE));
  put(9, r.CUSNO.view());
  put(15, r.ACCT.view());
  put(41, r.REF.view());
  put(50, r.DESC.view());
  put(64, FormatNumber(r.AMOUNT, "zzzzzz9.99S"));
  return s;
}

// The reversed colour a highlight bar shows over a cell of colour `a`.
inline uint8_t Reversed(uint8_t a) {
  return static_cast<uint8_t>((a & 0x80) | ((a & 0x07) << 4) | ((a >> 4) & 0x07));
}
// True when the cell at (row, col) carries the bar drawn over the colour
// of the cell at (row, col - 1).
inline bool BarAt(const Snapshot& s, int row, int col) {
  return s.cells[row - 1][col - 1].attr == Reversed(s.cells[row - 1][col - 2].attr);
}

// What a CHGES window shows: found by its title.
struct ChgesView {
  bool shown = false;
  int top = 0, left = 0;          // screen position of the window
  std::vector<std::string> rows;  // 18 lines of 75 columns
  int bar = 0;                    // line carrying the bar, 0 when none
  std::string locator;            // 8 characters
};

inline ChgesView ReadChges(const Snapshot& s) {
  ChgesView v;
  auto [r, c] = s.Find("CHARGES BY DATE");
  if (r == 0) return v;
  v.shown = true;
  const int top = v.top = r - 1;    // window row 1
  const int left = v.left = c - 32;  // window column 1
  v.locator = s.Text(top + 1, left + 3, 8);
  for (int line = 1; line <= 18; ++line) {
    const int row = top + 3 + line;
    v.rows.push_back(s.Text(row, left + 3, 75));
    // The bar reverses the list area's colour from column 4 on.
    if (BarAt(s, row, left + 3)) v.bar = line;
  }
  return v;
}

// A program context over empty files, today 22 December 2026 unless told.
class World {
 public:
  explicit World(int32_t today = DayNumber(2026, 12, 22)) : fp_(today) {
    fp_.platform.keyboard = &keys;
    ctx_ = std::make_unique<Context>(fp_.platform, dir_.path());
    testing::OpenOrCreateFiles(ctx_->files);
    ctx_->screen.BlankScreen();
    keys.on_key = [this](int key) {
      Snapshot s;
      s.key = key;
      s.cells = ctx_->screen.cells();
      s.lines = ctx_->screen.Lines();
      s.window_row = ctx_->screen.WindowRow();
      s.window_col = ctx_->screen.WindowCol();
      s.cursor = ctx_->screen.cursor();
      snaps.push_back(std::move(s));
    };
  }

  Context& ctx() { return *ctx_; }
  FakePlatform& fp() { return fp_; }
  const std::vector<std::pair<int, int>>& beeps() const { return fp_.speaker.beeps; }

  void Push(std::initializer_list<int> k) { keys.Push(k); }
  void Type(std::string_view text) { keys.Type(text); }
  // Blanks the field being edited (Ctrl-Home), then types `text`.
  void Retype(std::string_view text) {
    keys.Push(kKeyCtrlHome);
    keys.Type(text);
  }

  // --- RECVABLE.DAT and its model ---------------------------------------
  int32_t AddRec(const RecRecord& r) {
    const int32_t recno = testing::Add(*ctx_, r);
    EXPECT_EQ(ctx_->files.ErrorCode(), 0);
    RecItem item{recno, r};
    model.insert(std::upper_bound(model.begin(), model.end(), item, RecKeyLess), item);
    return item.recno;
  }
  // Record k of a file of distinct dates: one day apart from `first`.
  static RecRecord Charge(int k, int32_t first = DayNumber(2026, 1, 1)) {
    RecRecord r;
    r.DATE = first + k;
    char buf[32];
    std::snprintf(buf, sizeof buf, "C%04d", k % 10000);
    r.CUSNO = buf;
    std::snprintf(buf, sizeof buf, "CUSTOMER %d", k);
    r.ACCT = buf;
    std::snprintf(buf, sizeof buf, "R%05d", k);
    r.REF = buf;
    std::snprintf(buf, sizeof buf, "ITEM %d", k % 7);
    r.DESC = buf;
    r.AMOUNT = k + 0.25;
    return r;
  }
  void AddCharges(int n, int32_t first = DayNumber(2026, 1, 1)) {
    ctx_->files.BeginUnit();
    for (int k = 0; k < n; ++k) AddRec(Charge(k, first));
    ctx_->files.CommitUnit();
  }
  void RemoveFromModel(int32_t recno) {
    std::erase_if(model, [recno](const RecItem& i) { return i.recno == recno; });
  }
  // Index in the model of a record number.
  int IndexOf(int32_t recno) const {
    for (size_t i = 0; i < model.size(); ++i) {
      if (model[i].recno == recno) return static_cast<int>(i);
    }
    return -1;
  }
  // Index of the first record at or after a key value.
  int LowerBound(int32_t date, std::string_view cusno = "") const {
    RecItem probe;
    probe.r.DATE = date;
    probe.r.CUSNO = cusno;
    probe.recno = -1;
    return static_cast<int>(std::lower_bound(model.begin(), model.end(), probe, RecKeyLess) -
                            model.begin());
  }

  // The records of RECVABLE.DAT in key order, read through the file.
  std::vector<RecRecord> FileInOrder() {
    std::vector<RecRecord> out;
    RecRecord saved = ctx_->REC;
    RecordFile& f = ctx_->files.REC();
    f.SetOrder(KeyId::REC_TRANDATNDX);
    for (;;) {
      f.Next();
      if (ctx_->files.ErrorCode() != 0) break;
      out.push_back(ctx_->REC);
    }
    ctx_->REC = saved;
    return out;
  }
  std::vector<RecRecord> ModelRecords() const {
    std::vector<RecRecord> out;
    for (const RecItem& i : model) out.push_back(i.r);
    return out;
  }

  // --- the other files ------------------------------------------------------
  void AddCustomer(std::string_view cusno, std::string_view name) {
    testing::Add(*ctx_,
                 testing::Customer{.cusno = cusno, .name = name, .labels = "Y", .interest = "N"}
                     .record());
    EXPECT_EQ(ctx_->files.ErrorCode(), 0);
  }
  int32_t AddDescription(std::string_view text) {
    const int32_t recno = testing::Add(*ctx_, testing::Description(text));
    EXPECT_EQ(ctx_->files.ErrorCode(), 0);
    return recno;
  }
  // The name of customer `cusno`, "" when there is none.
  std::string CustomerName(std::string_view cusno) {
    CusRecord saved = ctx_->CUS;
    ctx_->CUS.CUSNO = cusno;
    ctx_->files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
    std::string name(ctx_->files.ErrorCode() == 0 ? ctx_->CUS.NAME.trimmed() : "");
    ctx_->CUS = saved;
    return name;
  }
  std::vector<std::string> Descriptions() {
    std::vector<std::string> out;
    DesRecord saved = ctx_->DES;
    RecordFile& f = ctx_->files.DES();
    f.SetOrder(KeyId::DES_DESCNDX);
    for (;;) {
      f.Next();
      if (ctx_->files.ErrorCode() != 0) break;
      out.emplace_back(ctx_->DES.DSCRPT.trimmed());
    }
    ctx_->DES = saved;
    return out;
  }

  // Expects the CHGES page of snapshot `at` to show the model from index
  // `first` (blank lines past the end) with the bar on line `bar`.
  void ExpectPage(size_t at, int first, int bar, const char* what) {
    SCOPED_TRACE(what);
    ASSERT_LT(at, snaps.size()) << "no snapshot " << at;
    ChgesView v = ReadChges(snaps[at]);
    ASSERT_TRUE(v.shown);
    for (int line = 1; line <= 18; ++line) {
      const size_t i = static_cast<size_t>(first + line - 1);
      const std::string want = i < model.size() ? ChgesRow(model[i].r) : std::string(75, ' ');
      EXPECT_EQ(v.rows[line - 1], want) << "line " << line;
    }
    EXPECT_EQ(v.bar, bar);
  }

  SlowKeyboard keys;
  std::vector<Snapshot> snaps;
  std::vector<RecItem> model;

 private:
  testing::ScratchDir dir_;
  FakePlatform fp_;
  std::unique_ptr<Context> ctx_;
};

}  // namespace tolva::table_test
