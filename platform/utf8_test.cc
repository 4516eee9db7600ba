// Strict UTF-8: every malformed shape is refused where it starts, and the
// code page's 255 printable codes come back from the text that shows them.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include "platform/cp437.h"

namespace tolva {
namespace {

TEST(Utf8, MalformedShapesAreRefusedWhereTheyStart) {
  struct Case {
    std::string text;
    size_t bad;  // FirstNotUtf8; text.size() when sound
  };
  const Case cases[] = {
      {"plain", 5},
      {"caf\xC3\xA9", 5},
      {"\xE2\x82\xAC and \xF0\x9F\x98\x80", 12},
      {"ab\xC3", 2},                  // cut short at the end
      {"ab\xC3" "A", 2},              // a lead byte without its continuation
      {"\xE2\x82" "A", 0},            // two of three
      {"\xE2" "AB", 0},               // the decoder of old took "AB" as continuations
      {"x\x80", 1},                   // a continuation byte alone
      {"\xC0\xAF", 0},                // overlong "/"
      {"\xE0\x80\xAF", 0},            // overlong, three bytes
      {"\xF0\x80\x80\xAF", 0},        // overlong, four bytes
      {"\xED\xA0\x80", 0},            // a surrogate
      {"\xF4\x90\x80\x80", 0},        // beyond U+10FFFF
      {"\xF8\x88\x80\x80\x80", 0},    // five bytes
      {"\xFF", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(FirstNotUtf8(c.text), c.bad) << c.text;
}

TEST(Utf8, EveryCodeOfTheCodePageComesBackFromItsCharacter) {
  std::string shown, bytes, bad;
  for (int c = 1; c < 256; ++c) shown += Utf8(Cp437ToUnicode(static_cast<uint8_t>(c)));
  ASSERT_TRUE(CodePageFromUtf8(shown, &bytes, &bad)) << bad;
  ASSERT_EQ(bytes.size(), 255u);
  for (int c = 1; c < 256; ++c) EXPECT_EQ(static_cast<uint8_t>(bytes[c - 1]), c);
}

TEST(Utf8, WhatTheCodePageCannotHoldIsNamed) {
  std::string bytes, bad;
  EXPECT_FALSE(CodePageFromUtf8("5 \xE2\x82\xAC", &bytes, &bad));
  EXPECT_EQ(bad, "\xE2\x82\xAC");
  // Raw control characters are not the pictures the code page shows.
  EXPECT_FALSE(CodePageFromUtf8("A\tB", &bytes, &bad));
  EXPECT_EQ(bad, "\t");
  EXPECT_FALSE(CodePageFromUtf8("A\xE2" "AB", &bytes, &bad));
  EXPECT_EQ(bad, "\xE2");
  EXPECT_TRUE(CodePageFromUtf8("J\xC3\xA4nner", &bytes, &bad));
  EXPECT_EQ(bytes, "J\x84nner");
}

}  // namespace
}  // namespace tolva
