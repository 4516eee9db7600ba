#include "reports/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "reports/print_test_fixture.h"

namespace tolva {
namespace {

using enum FieldKind;
using testing::PageEnd;
using testing::SameStream;

// A small report: header of two lines with the page number, body of four
// lines, footer of two lines.
inline constexpr ReportField kHeadFields[] = {
    {.kind = kFixed, .line = 2, .col = 1, .text = "HEAD"},
    {.kind = kPicture,
     .line = 2,
     .col = 6,
     .pic = Picture::Number("z9"),
     .var = [](Context& c) { return Var(c.REPORT_PAGE); }},
};
inline constexpr Section kHead{.text = "\n\r{7}\n\r\r", .fields = kHeadFields};
inline constexpr ReportField kFootFields[] = {{.kind = kFixed, .line = 2, .col = 1, .text = "END"}};
inline constexpr Section kFoot{.text = "\n\r{3}\n\r\r", .fields = kFootFields};
inline constexpr ReportField kOneFields[] = {
    {.kind = kText, .col = 1, .width = 4, .var = [](Context& c) { return Var(c.ACCOUNT_NUMBER); }},
};
inline constexpr Section kOne{.text = "{4}\n\r\r", .fields = kOneFields};
inline constexpr ReportField kTwoFields[] = {
    {.kind = kFixed, .line = 1, .col = 1, .text = "T1"},
    {.kind = kAccumulator, .line = 2, .col = 1, .pic = Picture::Number("z9.99S")},
    {.kind = kAccumulator, .line = 2, .col = 8, .pic = kPicDate},
};
inline constexpr const ReportField& kSum = kTwoFields[1];
inline constexpr const ReportField& kDate = kTwoFields[2];
inline constexpr Section kTwo{.text = "{2}\n\r{15}\n\r\r", .fields = kTwoFields};
inline constexpr const Section* kBody[] = {&kOne, &kTwo, &kCarriageReturn};
inline constexpr ReportDef kSmall{
    .page_length = 4, .header = &kHead, .footer = &kFoot, .body = kBody};

const std::string kFooter = "\n\rEND\n\r\r";
std::string Head(int page) { return "\n\rHEAD  " + std::to_string(page) + "\n\r\r"; }

class ReportTest : public testing::PrintTest {};

TEST_F(ReportTest, PagesFillWithLineFeedsAndBreakBeforeASectionThatDoesNotFit) {
  Report report(ctx, kSmall);
  ctx.ACCOUNT_NUMBER = "ABCDE";
  report.Print(kOne);  // opens the report first
  EXPECT_EQ(ctx.REPORT_LINE, 4);
  ctx.ACCOUNT_NUMBER = "XY";
  report.Print(kOne);
  report.Print(kOne);
  report.Print(kCarriageReturn);
  EXPECT_EQ(ctx.REPORT_LINE, 6);
  report.Print(kTwo);  // 3 + 2 > 4: the footer, then a new page
  EXPECT_EQ(ctx.REPORT_PAGE, 2);
  EXPECT_EQ(ctx.REPORT_LINE, 5);
  EXPECT_EQ(fake.printer.runs, 1);
  report.Close();
  report.Close();  // closing a closed report does nothing

  const std::string expected = Head(1) + "ABCD\n\r\r" + "XY  \n\r\r" + "XY  \n\r\r" + "\r" +
                               PageEnd(1, kFooter) + Head(2) + "T1\n\r" + std::string(15, ' ') +
                               "\n\r\r" + PageEnd(2, kFooter);
  EXPECT_TRUE(SameStream(expected, printed()));
  EXPECT_EQ(ctx.REPORT_LINE, 9);
  // The run ended with the close: the next byte starts a second one.
  fake.printer.Write("\r", nullptr);
  EXPECT_EQ(fake.printer.runs, 2);
}

TEST_F(ReportTest, HeaderStartsAPageAndFooterEndsOneWhenPrintedOnTheirOwn) {
  Report report(ctx, kSmall);
  report.Open();
  report.Open();  // already open: nothing more
  report.Print(kFoot);
  report.Print(kCarriageReturn);  // no lines: never a new page, however full
  report.Print(kHead);
  report.Print(kOne);
  report.Print(kOne);
  report.Print(kOne);
  report.Print(kOne);  // exactly fills the page
  report.Close();
  const std::string one = "    \n\r\r";
  EXPECT_TRUE(SameStream(
      Head(1) + PageEnd(4, kFooter) + "\r" + Head(2) + one + one + one + one + PageEnd(0, kFooter),
      printed()));
}

// A report with a PDF style tells the printer, before the bytes of each
// page, which body section and which line of it every line of the page is;
// its bytes are those of the same report without one.
inline constexpr StyledSection kStyledTwo[] = {{.section = 1}};
inline constexpr PrintStyle kSmallStyle{.sections = kStyledTwo};
inline constexpr ReportDef kSmallStyled{.page_length = 4,
                                        .header = &kHead,
                                        .footer = &kFoot,
                                        .body = kBody,
                                        .pdf_style = &kSmallStyle};

TEST_F(ReportTest, AStyledReportMarksTheLinesOfEachPage) {
  std::string plain;
  for (const ReportDef* def : {&kSmall, &kSmallStyled}) {
    fake.printer.bytes.clear();
    Report report(ctx, *def);
    report.Print(kOne);
    report.Print(kTwo);
    report.Print(kTwo);  // does not fit: the second page
    report.Close();
    if (def == &kSmall) plain = printed();
  }
  EXPECT_EQ(printed(), plain);
  using M = LineMark;
  const M head{}, foot{};
  const std::vector<std::vector<LineMark>> expected = {
      {head, head, {0, 1}, {1, 1}, {1, 2}, M{}, foot, foot},
      {head, head, {1, 1}, {1, 2}, M{}, M{}, foot, foot},
  };
  EXPECT_EQ(fake.printer.marked_pages, expected);
}

TEST_F(ReportTest, EveryRunStartsOnAFreshFirstPage) {
  for (int run = 0; run < 2; ++run) {
    Report report(ctx, kSmall);
    report.Open();
    report.Print(kTwo);
    report.Print(kTwo);
    report.Print(kTwo);
    report.Close();
    EXPECT_EQ(ctx.REPORT_PAGE, 2);
  }
  EXPECT_EQ(fake.printer.runs, 2);
}

TEST_F(ReportTest, AccumulatorsKeepTheirValueInThePrintedText) {
  Report report(ctx, kSmall);
  report.Set(kSum, 0);
  // Rounded at every addition: three half cents make three cents, where
  // the exact sum would print 0.02.
  for (int i = 0; i < 3; ++i) report.Add(kSum, 0.005);
  report.Add(kSum, -5);
  EXPECT_EQ(report.Text(kTwo).substr(4, 6), " 4.97-");
  // Too large for the mask: asterisks, and the sum is kept aside so that it
  // shows again once it fits.
  report.Add(kSum, 150);
  EXPECT_EQ(report.Text(kTwo).substr(4, 6), "******");
  report.Add(kSum, -140);
  EXPECT_EQ(report.Text(kTwo).substr(4, 6), " 5.03 ");
  report.Set(kSum, 0);
  report.AddOne(kSum);
  report.AddOne(kSum);
  EXPECT_EQ(report.Text(kTwo).substr(4, 6), " 2.00 ");

  report.StoreToday(kDate);
  EXPECT_EQ(report.Text(kTwo).substr(11, 8), " 1/01/90");
  fake.clock.Set(testing::kTestToday + 40);
  report.StoreToday(kDate);
  EXPECT_EQ(report.Text(kTwo).substr(11, 8), " 2/10/90");

  report.Assign(kTwoFields[0], "NEW");
  EXPECT_EQ(report.Text(kTwo).substr(0, 2), "NE");
  EXPECT_EQ(printed(), "");  // none of this prints anything
}

// Running totals of every kind of mask the printouts use, side by side.
inline constexpr ReportField kTotalsFields[] = {
    {.kind = kAccumulator, .col = 1, .pic = kPicBigTotal},
    {.kind = kAccumulator, .col = 17, .pic = Picture::Number("z9.99S")},
    {.kind = kAccumulator, .col = 24, .pic = Picture::Number("zzz9.99")},
    {.kind = kAccumulator, .col = 32, .pic = Picture::Number("zzzz9")},
    {.kind = kAccumulator, .col = 38, .pic = Picture::Number("zz9.999S")},
};
inline constexpr Section kTotals{.text = "{46}\n\r\r", .fields = kTotalsFields};
inline constexpr const Section* kTotalsBody[] = {&kTotals};
inline constexpr ReportDef kTotalsReport{.body = kTotalsBody};

// What a running total is defined to do: add to the value its text reads
// back as, print the sum by way of its decimal text, read that back (or
// keep the sum aside while it shows asterisks).
struct PrintedTotal {
  std::string_view mask;
  double value = 0;
  std::string text;
  void Store(double v) {
    text = FormatNumberThroughText(v, mask);
    if (!ParseNumber(text, mask, &value)) value = v;
  }
};

// The totals are kept in whole units wherever they can be; whatever the
// amounts, each shows after every addition exactly what the definition
// gives: amounts in arbitrary cents, half cents and other ties, amounts
// with more decimals than a mask shows, sums that overflow a mask and come
// back, negative sums on a mask without a sign, totals set to a tie.
TEST_F(ReportTest, RunningTotalsShowWhatRoundingAtEveryAdditionGives) {
  std::mt19937_64 rng(7);
  auto cents = [&](int64_t range) {
    return static_cast<double>(static_cast<int64_t>(rng() % (2 * range + 1)) - range) / 100;
  };
  const struct {
    const char* name;
    std::function<double(int)> amount;
  } kStreams[] = {
      {"the amounts of the examples",
       [](int i) {
         constexpr double kAmounts[] = {89.95, 33.33, 0.07, 143.32, -89.95, -0.07, 1e-9};
         return kAmounts[i % 7];
       }},
      {"arbitrary cents", [&](int) { return cents(99999); }},
      {"large amounts in cents", [&](int) { return cents(30'000'000'000); }},
      {"cents a hair off, as another program may store them",
       [&](int i) { return cents(99999) + (i % 2 ? 1e-9 : -3e-11); }},
      {"half cents and thousandths",
       [&](int) { return static_cast<double>(static_cast<int64_t>(rng() % 4001) - 2000) / 200; }},
      {"ties and thirds",
       [](int i) {
         constexpr double kAmounts[] = {0.005, 2.675, 1.125, -0.015, 1.0 / 3, 0.1 + 0.2, 1.005};
         return kAmounts[i % 7];
       }},
      {"cents and fractions of a cent",
       [&](int i) { return i % 3 ? cents(5000) : std::ldexp(static_cast<double>(rng() % 99), -7); }},
      {"over the masks and back",
       [&](int i) { return (i / 5 % 2 ? -1 : 1) * (200'000'000.07 + cents(99)); }},
  };
  for (const auto& stream : kStreams) {
    SCOPED_TRACE(stream.name);
    Report report(ctx, kTotalsReport);
    std::vector<PrintedTotal> expected;
    for (const ReportField& f : kTotalsFields) expected.push_back({.mask = f.pic.mask, .value = 0, .text = {}});
    for (int i = 0; i < 6000; ++i) {
      // Now and then a group starts again, from nothing or from a tie.
      if (i % 1000 == 0) {
        const double start = i % 2000 ? 0.0005 : 0;
        for (size_t t = 0; t < expected.size(); ++t) {
          report.Set(kTotalsFields[t], start);
          expected[t].Store(start);
        }
      }
      const double amount = stream.amount(i);
      const std::string before(report.Text(kTotals));
      for (size_t t = 0; t < expected.size(); ++t) {
        report.Add(kTotalsFields[t], amount);
        expected[t].Store(expected[t].value + amount);
      }
      for (size_t t = 0; t < expected.size(); ++t) {
        const ReportField& f = kTotalsFields[t];
        ASSERT_EQ(report.Text(kTotals).substr(f.col - 1, f.pic.width), expected[t].text)
            << "mask " << f.pic.mask << ", addition " << i << " of " << amount << " after "
            << before.substr(f.col - 1, f.pic.width);
      }
    }
  }
}

// The run the device-error tests print: initial CR, header, a one-line and
// a two-line section, footer after one fill line.
void PrintRun(Context& ctx) {
  Report report(ctx, kSmall);
  report.SendInitialReturn();
  report.Open();
  report.Print(kOne);
  report.Print(kTwo);
  report.Close();
}
const std::string kOneLine = "    \n\r\r";
const std::string kTwoLines = "T1\n\r" + std::string(15, ' ') + "\n\r\r";

TEST_F(ReportTest, RetriedOutputPrintsEverythingExactlyOnce) {
  fake.printer.fail_writes = 2;
  fake.keyboard.Push({kKeyEnter, kKeyEnter});
  std::vector<std::string> prompts;
  fake.keyboard.on_key = [&](int) { prompts.push_back(ctx.screen.Line(12)); };
  PrintRun(ctx);
  EXPECT_TRUE(SameStream("\r" + Head(1) + kOneLine + kTwoLines + PageEnd(1, kFooter), printed()));
  EXPECT_EQ(fake.keyboard.pending(), 0u);
  EXPECT_EQ(fake.keyboard.overrun(), 0);
  ASSERT_EQ(prompts.size(), 2u);
  EXPECT_NE(prompts[0].find("printer not ready"), std::string::npos) << prompts[0];
  EXPECT_EQ(fake.printer.runs, 1);
}

TEST_F(ReportTest, APageGivenUpIsLostAndTheRestStillPrints) {
  // Three pages; the printer takes neither of the first two. The operator
  // gives up at the first and is not asked again during this run. The
  // sections whose page change failed are not printed either.
  fake.printer.fail_writes = 2;
  fake.keyboard.Push(kKeyEsc);
  Report report(ctx, kSmall);
  report.SendInitialReturn();
  for (const Section* s : {&kOne, &kOne, &kOne, &kTwo, &kTwo, &kTwo, &kTwo, &kOne}) {
    report.Print(*s);
  }
  report.Close();
  EXPECT_TRUE(SameStream(Head(3) + kOneLine + PageEnd(3, kFooter), printed()));
  EXPECT_EQ(fake.keyboard.pending(), 0u);
  EXPECT_EQ(fake.keyboard.overrun(), 0);
  EXPECT_EQ(ctx.REPORT_PAGE, 3);
  EXPECT_EQ(ctx.REPORT_LINE, 9);  // the lines are counted as if printed

  // The next run asks again.
  fake.printer.bytes.clear();
  fake.printer.fail_writes = 1;
  fake.keyboard.Push(kKeyEnter);
  PrintRun(ctx);
  EXPECT_TRUE(SameStream("\r" + Head(1) + kOneLine + kTwoLines + PageEnd(1, kFooter), printed()));
  EXPECT_EQ(fake.keyboard.overrun(), 0);
}

TEST_F(ReportTest, ABodySectionIsDroppedWhenThePageEndedForItIsNotTaken) {
  Report report(ctx, kSmall);
  report.Open();
  report.Print(kOne);
  report.Print(kOne);
  report.Print(kOne);
  fake.printer.fail_writes = 1;  // page 1, when kTwo ends it
  fake.keyboard.Push(kKeyEsc);
  report.Print(kTwo);
  report.Print(kOne);
  report.Close();
  EXPECT_TRUE(SameStream(Head(2) + kOneLine + PageEnd(3, kFooter), printed()));
}

TEST_F(ReportTest, OutputGoesToThePrinterAPageAtATime) {
  // A printer that keeps each write apart.
  class WritesPrinter : public testing::CapturePrinter {
   public:
    bool Write(std::string_view bytes, std::string* reason) override {
      writes.emplace_back(bytes);
      return CapturePrinter::Write(bytes, reason);
    }
    std::vector<std::string> writes;
  } printer;
  fake.platform.printer = &printer;
  Report report(ctx, kSmall);
  report.SendInitialReturn();
  for (const Section* s : {&kOne, &kOne, &kOne, &kTwo}) report.Print(*s);
  EXPECT_EQ(printer.writes, (std::vector<std::string>{"\r" + Head(1) + kOneLine + kOneLine +
                                                      kOneLine + PageEnd(1, kFooter)}));
  report.Close();
  EXPECT_EQ(printer.writes.size(), 2u);
  EXPECT_EQ(printer.writes[1], Head(2) + kTwoLines + PageEnd(2, kFooter));
}

// A print command that fails when the run ends; ending it again finds the
// run over.
class FailingEndPrinter : public testing::CapturePrinter {
 public:
  bool EndRun(std::string* reason) override {
    CapturePrinter::EndRun(reason);
    if (++ends > 1) return true;
    *reason = "lp exited with status 1";
    return false;
  }
  int ends = 0;
};

// Retry ends the run again, give-up leaves it; neither sends a byte again.
TEST_F(ReportTest, AFailedEndOfRunIsShownWithoutSendingAgain) {
  for (int key : {kKeyEnter, kKeyEsc}) {
    FailingEndPrinter printer;
    fake.platform.printer = &printer;
    std::string prompt;
    fake.keyboard.on_key = [&](int) { prompt = ctx.screen.Line(12); };
    fake.keyboard.Push(key);
    PrintRun(ctx);
    EXPECT_EQ(printer.ends, key == kKeyEnter ? 2 : 1);
    EXPECT_NE(prompt.find("lp exited with status 1"), std::string::npos) << prompt;
    EXPECT_TRUE(
        SameStream("\r" + Head(1) + kOneLine + kTwoLines + PageEnd(1, kFooter), printer.bytes));
    EXPECT_EQ(fake.keyboard.overrun(), 0);
  }
}

}  // namespace
}  // namespace tolva
