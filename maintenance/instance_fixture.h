// Scenario tests of the table and form instances: a context over fresh
// files, an operator typing slowly, and a look into the topmost window at
// the moment a key is taken.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/slow_keyboard.h"
#include "platform/key_codes.h"

namespace tolva::testing {

class InstanceTest : public ::testing::Test {
 protected:
  InstanceTest() : files_(dir_.path()), ctx(files_.ctx) { files_.fake.platform.keyboard = &keys; }
  // Every script is used up exactly: the procedures went the way it meant.
  void TearDown() override {
    EXPECT_EQ(keys.pending(), 0u);
    EXPECT_EQ(keys.overrun(), 0);
  }

  // `width` characters of the topmost window from (row, col) inside it.
  std::string WindowText(int row, int col, int width) {
    std::string line = ctx.screen.Line(ctx.screen.WindowRow() + row - 1);
    return line.substr(ctx.screen.WindowCol() + col - 2, width);
  }
  uint8_t WindowAttr(int row, int col) {
    return ctx.screen.At(ctx.screen.WindowRow() + row - 1, ctx.screen.WindowCol() + col - 1).attr;
  }
  const std::vector<std::pair<int, int>>& beeps() const { return files_.fake.speaker.beeps; }

  void AddCustomer(std::string_view cusno, std::string_view name) {
    Add(ctx, Customer{.cusno = cusno, .name = name, .labels = "Y"}.record());
    ASSERT_EQ(ctx.files.ErrorCode(), 0);
  }
  void AddDescription(std::string_view text) {
    Add(ctx, Description(text));
    ASSERT_EQ(ctx.files.ErrorCode(), 0);
  }
  // Every record of a file in the order of `key`, read through its buffer.
  template <class Record>
  std::vector<Record> ReadAll(FileId file, KeyId key, Record& buffer) {
    std::vector<Record> out;
    RecordFile& f = ctx.files.file(file);
    f.SetOrder(key);
    for (f.Next(); ctx.files.ErrorCode() == 0; f.Next()) out.push_back(buffer);
    return out;
  }

 private:
  ScratchDir dir_;
  FilesContext files_;

 protected:
  Context& ctx;
  SlowKeyboard keys;
};

}  // namespace tolva::testing
