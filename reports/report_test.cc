#include "reports/report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/key_codes.h"
#include "reports/print_test_fixture.h"
#include "reports/printer_output.h"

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

// The run the device-error tests print: initial CR, header, a one-line and
// a two-line section, footer after one fill line.
void PrintRun(Context& ctx) {
  SendInitialReturn(ctx);
  Report report(ctx, kSmall);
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
  SendInitialReturn(ctx);
  Report report(ctx, kSmall);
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
  SendInitialReturn(ctx);
  Report report(ctx, kSmall);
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
