// The account listing, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "reports/print_test_fixture.h"
#include "reports/reports.h"

namespace tolva {
namespace {

using testing::Numbered;
using testing::PageEnd;
using testing::Right;
using testing::Row;
using testing::SameStream;

// Ends every page, after the blank lines that fill it up.
const std::string kFooter = "\n\n\r\r";

// Spelled out here rather than taken from the report's own tables, so a change to those shows up
// as a difference.
std::string Header() {
  return "\n\r" + Row({{34, "ACCOUNT LISTING"}, {72, " 1/01/90"}}) + "\n\n\r" +
         Row({{2, "NO.    NAME                       CITY & STATE"}}) + "\n\r" +
         Row({{9, "ADDRESS                    PHONE        LBL   CONTACTS"}}) + "\n\r" +
         Row({{2, std::string(78, '=')}}) + "\n\r\r";
}
// The arguments follow AddCustomer's order, not the printed one: `addr2` goes on the first line
// beside the name, `addr1` on the second.
std::string Detail(std::string_view cusno, std::string_view name, std::string_view addr1,
                   std::string_view addr2, std::string_view phone, std::string_view labels,
                   std::string_view contacts) {
  return Row({{2, cusno, 5}, {9, name, 25}, {36, addr2, 35}}) + "\n\r" +
         Row({{9, addr1, 25}, {36, phone}, {51, labels, 1}, {55, contacts, 25}}) + "\n\n\r\r";
}
// The count is right-aligned in 7 columns, the width of zzz,zz9.
std::string Count(std::string_view count) {
  return Row({{6, "* * *  NUMBER OF ACCOUNTS"}, {34, Right(count, 7)}}) + "\n\r\r";
}

using AccountListingTest = testing::PrintTest;

// The accounts are added in the reverse of the order expected on paper. A telephone of 0 still
// prints in full as zeros, and 5551234 gets a zero area code. Two accounts of 3 lines and the
// count line use 7 of the page's 58 lines.
TEST_F(AccountListingTest, ListsEveryAccountWithItsTelephoneAndTheCount) {
  AddCustomer("B0002", "BETA SUPPLY", "9 OAK AVE", "SHELBYVILLE IL 62565", 0, "N", "");
  AddCustomer("A0001", "ACME CO", "1 MAIN ST", "SPRINGFIELD IL 62701", 5551234, "Y", "WILE E");
  LSTACCTS(ctx);
  const std::string expected = "\r" + Header() + "\r" +
                               Detail("A0001", "ACME CO", "1 MAIN ST", "SPRINGFIELD IL 62701",
                                      "(000)555-1234", "Y", "WILE E") +
                               Detail("B0002", "BETA SUPPLY", "9 OAK AVE", "SHELBYVILLE IL 62565",
                                      "(000)000-0000", "N", "") +
                               "\r" + Count("2") + PageEnd(58 - 7, kFooter);
  EXPECT_TRUE(SameStream(expected, printed()));
}

TEST_F(AccountListingTest, TwentiethAccountStartsTheSecondPage) {
  auto details = [](int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) {
      out += Detail(Numbered('C', i), "NAME " + Numbered('C', i), "", "", "(212)555-0100", "Y", "");
    }
    return out;
  };
  const std::string h = Header();
  struct Case {
    int n;
    std::string expected;
  };
  // With no accounts the returns before and after the details still come, next to each other. With
  // 19 the page is exactly full. With 20 the first page has 1 line left, too few for a 3-line
  // account, so the last one moves on; with the count it uses 4 lines there, leaving 54.
  const Case cases[] = {
      {0, "\r" + h + "\r\r" + Count("0") + PageEnd(57, kFooter)},
      {19, "\r" + h + "\r" + details(1, 19) + "\r" + Count("19") + PageEnd(0, kFooter)},
      {20, "\r" + h + "\r" + details(1, 19) + PageEnd(1, kFooter) + h + details(20, 20) + "\r" +
               Count("20") + PageEnd(54, kFooter)},
  };
  for (const Case& c : cases) {
    // A fresh world for each case keeps accounts and printed bytes from carrying over.
    testing::PrintWorld w;
    for (int i = 1; i <= c.n; ++i)
      w.AddCustomer(Numbered('C', i), "NAME " + Numbered('C', i), "", "", 2125550100, "Y");
    LSTACCTS(w.ctx);
    EXPECT_TRUE(SameStream(c.expected, w.printed())) << c.n << " accounts";
  }
}

}  // namespace
}  // namespace tolva
