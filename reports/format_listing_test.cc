// The company formats listing, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "app/procedures.h"
#include "reports/print_test_fixture.h"

namespace tolva {
namespace {

using testing::PageEnd;
using testing::Row;
using testing::SameStream;

const std::string kFooter = "\n\n\r\r";

std::string Header() {
  return "\n\n\r" + Row({{34, "COMPANY FORMATS"}}) + "\n\n\r" +
         Row({{2, "NO.  DESCRIPTION           NAME"}}) + "\n\r" +
         Row({{7, "PHONE                 ADDRESS"}}) + "\n\r" + Row({{7, "COMMENT LINES"}}) +
         "\n\r" + std::string(79, '=') + "\n\r\r";
}
std::string Detail(const ConRecord& c) {
  return Row({{2, c.CONO.view()}, {7, c.FORMDSC.view()}, {29, c.NAME.view()}}) + "\n\r" +
         Row({{7, c.PHON.view()}, {29, c.ADDR1.view()}}) + "\n\r" + Row({{29, c.ADDR2.view()}}) +
         "\n\r" + Row({{7, c.TOPCOMNT.view()}}) + "\n\r" + Row({{7, c.BOTCOMNT.view()}}) +
         "\n\n\r\r";
}

using FormatListingTest = testing::PrintTest;

TEST_F(FormatListingTest, ListsEveryFormatInTextOrderOfItsNumber) {
  ConRecord two = testing::SampleFormat("2", "STATEMENT");
  two.FUT = "X";
  const ConRecord ten = testing::SampleFormat("10", "PAST DUE NOTICE");
  AddFormat(two);
  AddFormat(ten);
  CONAMLIST(ctx);
  EXPECT_TRUE(SameStream(
      "\r" + Header() + "\r" + Detail(ten) + Detail(two) + "\r\r" + PageEnd(56 - 12, kFooter),
      printed()));
}

TEST_F(FormatListingTest, AnEmptyFilePrintsTheHeaderOnAFullPage) {
  CONAMLIST(ctx);
  EXPECT_TRUE(SameStream("\r" + Header() + "\r\r\r" + PageEnd(56, kFooter), printed()));
}

}  // namespace
}  // namespace tolva
