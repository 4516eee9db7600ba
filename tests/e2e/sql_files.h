// The data files as another tool sees them: SQL straight through SQLite,
// for seeding records the program did not write and for reading back what
// it stored, byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tolva::e2e {

// Statements without results; the message on failure.
::testing::AssertionResult SqlExec(const std::string& path, const std::string& sql);
// Each row's columns joined by '|'; blobs and texts as their bytes.
std::vector<std::string> SqlRows(const std::string& path, const std::string& sql);
// A blob literal of `bytes`, blank-padded to at least `width` (longer
// bytes are kept whole, as a careless tool would write them).
std::string SqlBlob(std::string_view bytes, int width);

// Records added straight into the files of `dir` (the program must not be
// running). Strings are bytes, blank-padded to their field widths.
struct CustomerRow {
  std::string cusno, name, addr1, addr2;
  int64_t phone = 0;
  std::string contacts, labels;
};
::testing::AssertionResult InsertCustomer(const std::string& dir, const CustomerRow& c);
::testing::AssertionResult InsertDescription(const std::string& dir, std::string_view text);
// A charge dated `day_number`.
::testing::AssertionResult InsertCharge(const std::string& dir, int32_t day_number,
                                        std::string_view cusno, std::string_view acct,
                                        std::string_view ref, std::string_view desc,
                                        double amount);

}  // namespace tolva::e2e
