/*
 * Compares whole texts, control characters included, to check run expansion, field placement and
 * later writes. A table of faulty definitions then checks that each one reports some error,
 * without fixing its wording.
 */
#include "reports/section_text.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

using enum FieldKind;

TEST(SectionTextTest, ExpandsRunsAndPlacesFieldsAfterTheCarriageReturns) {
  static constexpr ReportField kFields[] = {
      {.kind = kFixed, .line = 2, .col = 3, .text = "AB"},
      {.kind = kFixed, .line = 4, .col = 1, .text = "CDE"},
      {.kind = kFixed, .line = 1, .col = 4, .text = "F"},
  };
  static constexpr Section kSection{.text = "{4}\n\r{5}\n\n\r\r{3}\n\r\r", .fields = kFields};
  std::string error;
  SectionText st = BuildSectionText(kSection, &error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(st.text, "   F\n\r  AB \n\n\r\rCDE\n\r\r");
  EXPECT_EQ(st.lines, 4);

  // Four characters lose the last in a field of three, and an empty value blanks its field.
  WriteField(st, kSection, 1, "XYZW");
  WriteField(st, kSection, 0, "");
  EXPECT_EQ(st.text, "   F\n\r     \n\n\r\rXYZ\n\r\r");
  EXPECT_EQ(FieldText(st, kSection, 1), "XYZ");
}

TEST(SectionTextTest, RefusesFaultyDefinitions) {
  struct Case {
    const char* what;
    Section section;
  };
  // Starts at offset 2 and ends at 5, past the run's end at 4.
  static constexpr ReportField kPastLine[] = {{.kind = kFixed, .line = 1, .col = 3, .text = "ABC"}};
  static constexpr ReportField kNoSuchLine[] = {{.kind = kFixed, .line = 3, .col = 1, .text = "A"}};
  static constexpr ReportField kOverlap[] = {
      {.kind = kFixed, .line = 1, .col = 1, .text = "ABC"},
      {.kind = kFixed, .line = 1, .col = 3, .text = "D"},
  };
  static constexpr ReportField kOnControl[] = {{.kind = kFixed, .line = 2, .col = 1, .text = "A"}};
  // The malformed run is refused before this field is looked at.
  static constexpr ReportField kNone[] = {{.kind = kFixed, .line = 1, .col = 1, .text = "A"}};
  const Case cases[] = {
      {"past the end of its line", {.text = "{4}\n\r\r", .fields = kPastLine}},
      {"on a line the text lacks", {.text = "{4}\n\r\r", .fields = kNoSuchLine}},
      {"two fields overlapping", {.text = "{4}\n\r\r", .fields = kOverlap}},
      {"on a line without a run", {.text = "{4}\n\n\r\r", .fields = kOnControl}},
      {"a run without its width", {.text = "{}\n\r\r", .fields = kNone}},
      {"a run not closed", {.text = "{12\n\r\r", .fields = kNone}},
  };
  for (const Case& c : cases) {
    std::string error;
    BuildSectionText(c.section, &error);
    EXPECT_NE(error, "") << c.what;
  }
}

}  // namespace
}  // namespace tolva
