// PrintActivityStatements: the activity statements (reports/activity_statement.h)
// on 66-line forms. Every page has the letterhead, the customer and the
// column headings; a page that is not the statement's last ends in
// "CONTINUED"; the last has the totals, the amount due, the aging line and,
// at its foot, the remittance stub. The number of pages is worked out
// before the first is printed, for "PAGE 1 OF 2".
#include <algorithm>
#include <array>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/day_number.h"
#include "context/context.h"
#include "context/record_vars.h"
#include "reports/account_history_report.h"
#include "reports/activity_statement.h"
#include "reports/activity_statement_pdf.h"
#include "reports/aging.h"
#include "reports/printouts.h"
#include "reports/report.h"

namespace tolva {
namespace {

using enum FieldKind;
using namespace record_vars;

// The sections' fields read these values at the moment a section is printed, so each must be set
// before its Print call, and one that is not rewritten keeps its text from the row or statement
// before.
struct ActivityLocals {
  Str<5> cusno;
  Str<11> page;  // "PAGE 1 OF 2"
  Str<8> statement_date, from, to;
  // A row of the table.
  Str<8> date;
  Str<8> ref;
  Str<24> desc;
  Str<11> charge, payment, balance;
  // The closing block and the stub.
  Str<11> charges, payments, due;
  Str<27> due_label;  // "AMOUNT DUE" or "CREDIT BALANCE - DO NOT PAY"
  Str<30> stub_due;
  std::array<Str<13>, kAgingColumns> aging_head, aging;
  Str<78> note;
};

ActivityLocals& L(Context& c) { return c.locals.Get<ActivityLocals>(); }

// The lines of a page: the heading, then the table's rows; at the end of
// a page that goes on "CONTINUED", at the end of the last the closing
// block, blank lines, and the stub.
constexpr int kPageBody = 63;
// These counts must equal the line feeds in the sections' texts: 16 in kHeading, 7 in kClosing, 10
// in kStub. If a section gains a line without its count, the number of pages and the place of the
// stub come out wrong.
constexpr int kHeadingLines = 16;
constexpr int kClosingLines = 7;
constexpr int kStubLines = 10;
constexpr int kTableLines = kPageBody - kHeadingLines;           // 47
constexpr int kRowsGoingOn = kTableLines - 1;                      // 46, then CONTINUED
constexpr int kRowsLast = kTableLines - kClosingLines - kStubLines;  // 30

inline constexpr ReportField kHeadingFields[] = {
    {.kind = kText, .line = 2, .col = 20, .width = 40, .var = ConName},
    {.kind = kText, .line = 3, .col = 20, .width = 40, .var = ConAddr1},
    {.kind = kText, .line = 4, .col = 20, .width = 40, .var = ConAddr2},
    {.kind = kText, .line = 5, .col = 30, .width = 20, .var = ConPhon},
    {.kind = kFixed, .line = 7, .col = 31, .text = "ACTIVITY STATEMENT"},
    {.kind = kText, .line = 7, .col = 69, .width = 11, .var = [](Context& c) { return Var(L(c).page); }},
    {.kind = kFixed, .line = 9, .col = 5, .text = "ACCOUNT"},
    {.kind = kText, .line = 9, .col = 13, .width = 5, .var = [](Context& c) { return Var(L(c).cusno); }},
    {.kind = kFixed, .line = 9, .col = 50, .text = "STATEMENT DATE"},
    {.kind = kText, .line = 9, .col = 72, .width = 8,
     .var = [](Context& c) { return Var(L(c).statement_date); }},
    {.kind = kText, .line = 10, .col = 5, .width = 25, .var = CusName},
    {.kind = kFixed, .line = 10, .col = 50, .text = "PERIOD"},
    {.kind = kText, .line = 10, .col = 61, .width = 8, .var = [](Context& c) { return Var(L(c).from); }},
    {.kind = kFixed, .line = 10, .col = 70, .text = "-"},
    {.kind = kText, .line = 10, .col = 72, .width = 8, .var = [](Context& c) { return Var(L(c).to); }},
    {.kind = kText, .line = 11, .col = 5, .width = 25, .var = CusAddr1},
    {.kind = kText, .line = 12, .col = 5, .width = 35, .var = CusAddr2},
    {.kind = kFixed, .line = 14, .col = 1, .text = kRule<79>.view()},
    {.kind = kFixed, .line = 15, .col = 2,
     .text = "DATE     REF      DESCRIPTION                  CHARGES    PAYMENTS     BALANCE"},
    {.kind = kFixed, .line = 16, .col = 1, .text = kRule<79>.view()},
};
inline constexpr Section kHeading{
    .text = "\n\r{79}\n\r{79}\n\r{79}\n\r{79}\n\n\r{79}\n\n\r{79}\n\r{79}\n\r{79}\n\r{79}"
            "\n\n\r{79}\n\r{79}\n\r{79}\n\r\r",
    .fields = kHeadingFields};

// The money columns end at 55, 67 and 79, under the ends of CHARGES, PAYMENTS and BALANCE in the
// heading, so the two have to move together.
inline constexpr ReportField kRowFields[] = {
    {.kind = kText, .col = 2, .width = 8, .var = [](Context& c) { return Var(L(c).date); }},
    {.kind = kText, .col = 11, .width = 8, .var = [](Context& c) { return Var(L(c).ref); }},
    {.kind = kText, .col = 20, .width = 24, .var = [](Context& c) { return Var(L(c).desc); }},
    {.kind = kText, .col = 45, .width = 11, .var = [](Context& c) { return Var(L(c).charge); }},
    {.kind = kText, .col = 57, .width = 11, .var = [](Context& c) { return Var(L(c).payment); }},
    {.kind = kText, .col = 69, .width = 11, .var = [](Context& c) { return Var(L(c).balance); }},
};
inline constexpr Section kRow{.text = "{79}\n\r\r", .fields = kRowFields};

inline constexpr ReportField kContinuedFields[] = {
    {.kind = kFixed, .col = 71, .text = "CONTINUED"},
};
inline constexpr Section kContinued{.text = "{79}\n\r\r", .fields = kContinuedFields};

inline constexpr Section kBlank{.text = "\n\r\r"};

// What the story cannot vouch for, under the closing block.
inline constexpr ReportField kNoteFields[] = {
    {.kind = kText, .col = 2, .width = 78, .var = [](Context& c) { return Var(L(c).note); }},
};
inline constexpr Section kNote{.text = "{79}\n\r\r", .fields = kNoteFields};

template <int I>
Var AgingHead(Context& c) { return L(c).aging_head[I]; }
template <int I>
Var AgingCents(Context& c) { return L(c).aging[I]; }

inline constexpr ReportField kClosingFields[] = {
    {.kind = kFixed, .line = 1, .col = 1, .text = kRule<79>.view()},
    {.kind = kFixed, .line = 2, .col = 20, .text = "TOTALS"},
    {.kind = kText, .line = 2, .col = 45, .width = 11, .var = [](Context& c) { return Var(L(c).charges); }},
    {.kind = kText, .line = 2, .col = 57, .width = 11, .var = [](Context& c) { return Var(L(c).payments); }},
    {.kind = kText, .line = 4, .col = 20, .width = 27, .var = [](Context& c) { return Var(L(c).due_label); }},
    {.kind = kText, .line = 4, .col = 69, .width = 11, .var = [](Context& c) { return Var(L(c).due); }},
    {.kind = kText, .line = 6, .col = 2, .width = 13, .var = AgingHead<0>},
    {.kind = kText, .line = 6, .col = 15, .width = 13, .var = AgingHead<1>},
    {.kind = kText, .line = 6, .col = 28, .width = 13, .var = AgingHead<2>},
    {.kind = kText, .line = 6, .col = 41, .width = 13, .var = AgingHead<3>},
    {.kind = kText, .line = 6, .col = 54, .width = 13, .var = AgingHead<4>},
    {.kind = kText, .line = 7, .col = 2, .width = 13, .var = AgingCents<0>},
    {.kind = kText, .line = 7, .col = 15, .width = 13, .var = AgingCents<1>},
    {.kind = kText, .line = 7, .col = 28, .width = 13, .var = AgingCents<2>},
    {.kind = kText, .line = 7, .col = 41, .width = 13, .var = AgingCents<3>},
    {.kind = kText, .line = 7, .col = 54, .width = 13, .var = AgingCents<4>},
};
inline constexpr Section kClosing{
    .text = "{79}\n\r{79}\n\n\r{79}\n\n\r{79}\n\r{79}\n\r\r", .fields = kClosingFields};

inline constexpr ReportField kStubFields[] = {
    {.kind = kFixed, .line = 2, .col = 1,
     .text = "- - - - - - - - - DETACH AND RETURN THIS PART WITH YOUR PAYMENT - - - - - - - -"},
    {.kind = kText, .line = 4, .col = 5, .width = 40, .var = ConName},
    {.kind = kFixed, .line = 4, .col = 50, .text = "ACCOUNT"},
    {.kind = kText, .line = 4, .col = 75, .width = 5, .var = [](Context& c) { return Var(L(c).cusno); }},
    {.kind = kText, .line = 5, .col = 5, .width = 40, .var = ConAddr1},
    {.kind = kFixed, .line = 5, .col = 50, .text = "STATEMENT DATE"},
    {.kind = kText, .line = 5, .col = 72, .width = 8,
     .var = [](Context& c) { return Var(L(c).statement_date); }},
    {.kind = kText, .line = 6, .col = 5, .width = 40, .var = ConAddr2},
    {.kind = kText, .line = 6, .col = 50, .width = 30, .var = [](Context& c) { return Var(L(c).stub_due); }},
    {.kind = kText, .line = 8, .col = 5, .width = 25, .var = CusName},
    {.kind = kFixed, .line = 8, .col = 50, .text = "AMOUNT ENCLOSED  ____________"},
};
inline constexpr Section kStub{
    .text = "\n\r{79}\n\n\r{79}\n\r{79}\n\r{79}\n\n\r{79}\n\n\n\r\r", .fields = kStubFields};

inline constexpr Section kHeader{.text = "\r"};
inline constexpr Section kFooter{.text = "\n\n\n\r\r"};
// In the order of the places the PDF's style names them by.
inline constexpr const Section* kBody[] = {&kHeading, &kRow,  &kContinued, &kBlank,
                                           &kClosing, &kNote, &kStub};
// A section moved in kBody without its constant stops the build here, before the PDF can style the
// wrong one. The places of kHeading and kBlank are not checked.
static_assert(kBody[activity_pdf::kRowAt] == &kRow && kBody[activity_pdf::kStubAt] == &kStub &&
              kBody[activity_pdf::kClosingAt] == &kClosing &&
              kBody[activity_pdf::kContinuedAt] == &kContinued &&
              kBody[activity_pdf::kNoteAt] == &kNote);
inline constexpr ReportDef kActivityStatement{.page_length = kPageBody,
                                              .header = &kHeader,
                                              .footer = &kFooter,
                                              .body = kBody,
                                              .name = "activity-statements",
                                              .pdf_style = &activity_pdf::kStyle};

std::string ShortDate(int32_t day) {
  // A day of zero or less gives empty text. The year keeps two digits: 31 January 2027 is
  // 01/31/27, just the eight characters of the date fields.
  if (day <= 0) return "";
  const CivilDate d = CivilFromDay(day);
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", d.month, d.day, d.year % 100);
  return text;
}

std::string IsoName(int32_t day) {
  const CivilDate d = CivilFromDay(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// `text` right-aligned in `field`. An amount too wide with its thousands'
// commas goes without them, and one too wide even so prints as asterisks
// rather than cut to a wrong figure.
template <size_t N>
void Right(Str<N>& field, std::string text) {
  // With N = 11, 12,345,678.90 goes in as 12345678.90, an exact fit, while 123,456,789.00 is still
  // 12 long without its commas and becomes asterisks. After both steps the text is no longer than
  // N, so the unsigned N - text.size() cannot wrap. Empty text gives a field of blanks.
  if (text.size() > N) std::erase(text, ',');
  if (text.size() > N) text = std::string(N, '*');
  field = std::string(N - text.size(), ' ') + text;
}

// The pages a statement of `rows` table rows takes.
int PagesFor(int rows) {
  if (rows <= kRowsLast) return 1;
  // The rows beyond the last page's 30 are divided by 46, rounding up: 31 rows give 1 + 46 / 46 =
  // 2 pages, 76 give 1 + 91 / 46 = 2, and 77 give 1 + 92 / 46 = 3.
  return 1 + (rows - kRowsLast + kRowsGoingOn - 1) / kRowsGoingOn;
}

// The lookup takes its key from the buffer, so the number is put there first. A failed lookup
// leaves the record empty, so that no other customer's name or address gets onto the statement.
void FindAccount(Context& ctx, const Str<5>& cusno) {
  ctx.CUS = CusRecord{};
  ctx.CUS.CUSNO = cusno;
  ctx.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
  if (ctx.files.ErrorCode() != 0) ctx.CUS = CusRecord{};
}

// Needs the customer in ctx.CUS, and the dates and aging headings already in the locals. The last
// page is left without its footer, which the caller prints before the next statement.
void PrintOne(Context& ctx, Report& report, const ActivityStatement& s,
              const std::array<int64_t, kAgingColumns>& aging,
              const std::vector<std::string>& notes) {
  ActivityLocals& l = L(ctx);
  l.cusno = s.cusno;
  // The table: the previous balance, then the statement's rows.
  std::vector<StatementRow> rows;
  StatementRow previous;
  previous.desc = "PREVIOUS BALANCE";
  previous.shows_balance = true;
  previous.balance = s.previous;
  rows.push_back(previous);
  rows.insert(rows.end(), s.rows.begin(), s.rows.end());
  // The notes take room on the last page as rows would.
  const int pages = PagesFor(static_cast<int>(rows.size() + notes.size()));
  size_t next = 0;
  for (int page = 1; page <= pages; ++page) {
    l.page = "PAGE " + std::to_string(page) + " OF " + std::to_string(pages);
    report.Print(kHeader);
    report.Print(kHeading);
    // The rows can run out before the pages do, as with 35 rows on two pages, hence the min.
    const size_t end = page < pages ? std::min(rows.size(), next + kRowsGoingOn) : rows.size();
    for (; next < end; ++next) {
      const StatementRow& r = rows[next];
      l.date = ShortDate(r.date);
      l.ref = r.ref;
      l.desc = r.desc;
      // A cell the row does not use is still written, as blanks, or it would repeat the figure of
      // the row before. The flag decides, not the amount, so a zero can be shown.
      Right(l.charge, r.in_charges ? StatementMoney(r.charge) : "");
      Right(l.payment, r.in_payments ? StatementMoney(r.payment) : "");
      Right(l.balance, r.shows_balance ? StatementMoney(r.balance) : "");
      report.Print(kRow);
    }
    // REPORT_LINE is the line to be printed next. Blank lines bring it to 63, so CONTINUED is on
    // the body's last line even when the rows end early; after 46 rows, 16 + 46 = 62 lines are
    // used and no blank is needed.
    if (page < pages) {
      while (ctx.REPORT_LINE < kPageBody) report.Print(kBlank);
      report.Print(kContinued);
      report.Print(kFooter);
    }
  }
  Right(l.charges, StatementMoney(s.charges));
  Right(l.payments, StatementMoney(s.payments));
  Right(l.due, StatementMoney(s.amount_due));
  // With a credit the stub has the words alone, with no figure to pay, while the closing block
  // still shows the amount. Zero is printed as AMOUNT DUE.
  if (s.amount_due < 0) {
    l.due_label = "CREDIT BALANCE - DO NOT PAY";
    l.stub_due = "CREDIT BALANCE - DO NOT PAY";
  } else {
    l.due_label = "AMOUNT DUE";
    std::string due = StatementMoney(s.amount_due);
    // The label's 10 characters and an amount padded to 20 fill the field of 30, so 65.44 gets 15
    // blanks before it. The min keeps the unsigned subtraction from wrapping for an amount longer
    // than 20.
    l.stub_due = "AMOUNT DUE" + std::string(20 - std::min<size_t>(20, due.size()), ' ') + due;
  }
  for (int i = 0; i < kAgingColumns; ++i) Right(l.aging[i], StatementMoney(aging[i]));
  report.Print(kClosing);
  for (const std::string& note : notes) {
    l.note = note;
    report.Print(kNote);
  }
  while (ctx.REPORT_LINE <= kPageBody - kStubLines) report.Print(kBlank);
  report.Print(kStub);
}

}  // namespace

// Works in three passes: the aging of all customers, the list of customer numbers, then the
// statements in the order of those numbers. The request comes from the locals, and its `doubts`
// carry back the notes of the statements printed, each after its customer number.
void PrintActivityStatements(Context& ctx) {
  ActivityStatementRequest& request = ctx.locals.Get<ActivityStatementRequest>();
  request.doubts.clear();
  ActivityLocals& l = L(ctx);
  l = ActivityLocals{};
  l.statement_date = ShortDate(request.to);
  l.from = ShortDate(request.from);
  l.to = ShortDate(request.to);

  // The aging line of every customer with open items, by the aging's own
  // reading; and every customer number a statement may be for.
  AgingRequest aging_request;
  aging_request.as_of = request.to;
  const std::array<std::string, kAgingColumns> heads = AgingHeadings(aging_request);
  for (int i = 0; i < kAgingColumns; ++i) Right(l.aging_head[i], heads[i]);
  // Filled in one reading of the receivables and looked up by number later. A customer whose items
  // sum to zero has no entry here and is printed with zeros.
  std::map<std::string, std::array<int64_t, kAgingColumns>> aging;
  AgeReceivables(ctx, aging_request, [&](const AgingLine& line) {
    aging[std::string(line.cusno.view())] = line.cents;
  });
  // Joins the customers with open items to those with a record, so a balance whose customer record
  // is missing is not passed over. The map merges duplicates and sets the printing order. It is
  // complete before printing starts because FindAccount uses the same file and buffer as the loop
  // below.
  std::map<std::string, Str<5>> numbers;
  for (const auto& [key, cents] : aging) numbers[key] = Str<5>(key);
  RecordFile& cus = ctx.files.CUS();
  ctx.CUS = CusRecord{};
  cus.SetOrder(KeyId::CUS_CUSNAMNDX);
  for (cus.Next(); ctx.files.ErrorCode() == 0; cus.Next())
    numbers[std::string(ctx.CUS.CUSNO.view())] = ctx.CUS.CUSNO;

  Report report(ctx, kActivityStatement);
  report.SendInitialReturn();
  report.Open();
  bool first = true;
  for (const auto& [key, cusno] : numbers) {
    // With `to_the_end` the story is read with 0 as its last day, while the statement date, the
    // aging and the document's name keep request.to.
    const AccountStory story =
        ReadAccountStory(ctx, cusno, request.from, request.to_the_end ? 0 : request.to);
    const ActivityStatement s = StatementFromStory(story);
    // Both must hold for a customer to be left out: an old balance or a credit gets a statement
    // even without activity.
    if (!request.all && !s.activity() && s.amount_due == 0) continue;
    FindAccount(ctx, cusno);
    // No record was found, so the name comes from the story and the address stays empty.
    if (ctx.CUS.CUSNO.view() != cusno.view()) ctx.CUS.NAME = story.name;
    // Printed before BeginDocument, so that the footer falls in the document of the statement it
    // ends.
    if (!first) report.Print(kFooter);
    first = false;
    // Cuts the trailing blanks. For a number that is all blanks, npos + 1 wraps to 0 and the
    // result is empty.
    const std::string number(cusno.view().substr(0, cusno.view().find_last_not_of(' ') + 1));
    report.BeginDocument("ACTSTMT-" + number + "-" + IsoName(request.to));
    const auto found = aging.find(key);
    const std::vector<std::string> notes = AccountStoryNotes(story);
    for (const std::string& note : notes) request.doubts.push_back(number + ": " + note);
    PrintOne(ctx, report, s,
             found != aging.end() ? found->second : std::array<int64_t, kAgingColumns>{}, notes);
  }
  report.Close();
}

std::span<const NamedReport> ActivityStatementPrintouts() {
  static constexpr NamedReport kReports[] = {
      {.name = "PrintActivityStatements", .report = &kActivityStatement, .form_lines = 66},
  };
  // The table is static, so the span stays valid after the return.
  return kReports;
}

}  // namespace tolva
