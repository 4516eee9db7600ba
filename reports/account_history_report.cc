// PrintAccountHistory: one customer's whole story (reports/account_history.h) as a
// printout: the balance brought forward, a line per charge, credit,
// payment, edit and deletion with the balance after it, and the closing
// balance; where the journal cannot tell the story whole, a line says so
// and what the file holds.
#include "context/context.h"
#include "reports/account_history_report.h"
#include "reports/printer_output.h"
#include "reports/printouts.h"
#include "reports/report.h"

namespace tolva {
namespace {

using enum FieldKind;

// The values the report fields print. The field lambdas capture nothing and reach them through the
// context, so they must be set before the section that shows them is printed.
struct AccountLocals {
  Str<5> cusno;
  Str<25> name;
  int32_t date = 0;
  int32_t item_date = 0;
  Str<8> ref;
  Str<14> desc;
  Str<14> what;
  double amount = 0;
  double balance = 0;
  Str<78> note;
};

AccountLocals& L(Context& c) { return c.locals.Get<AccountLocals>(); }

// Ten characters wide: the amount fills columns 59 to 68 and the balance 70 to 79, leaving one
// blank between them.
constexpr Picture kPicAmount = Picture::Number("zzzzz9.99S");

inline constexpr ReportField kHeaderFields[] = {
    {.kind = kFixed, .line = 2, .col = 32, .text = "ACCOUNT HISTORY"},
    {.kind = kFixed, .line = 2, .col = 71, .text = "PAGE"},
    {.kind = kPicture, .line = 2, .col = 76, .pic = Picture::Number("zz9"),
     .var = [](Context& c) { return Var(c.REPORT_PAGE); }},
    {.kind = kText, .line = 4, .col = 2, .width = 5, .var = [](Context& c) { return Var(L(c).cusno); }},
    {.kind = kText, .line = 4, .col = 8, .width = 25, .var = [](Context& c) { return Var(L(c).name); }},
    {.kind = kFixed, .line = 5, .col = 2,
     .text = "DATE     ITEM     REF      DESCRIPTION    WHAT               AMOUNT   BALANCE"},
    {.kind = kFixed, .line = 6, .col = 2, .text = kRule<78>.view()},
};
inline constexpr Section kHeader{.text = "\n\r{80}\n\n\r{80}\n\r{80}\n\r{80}\n\r\r",
                                 .fields = kHeaderFields};

inline constexpr ReportField kLineFields[] = {
    {.kind = kPicture, .col = 2, .pic = kPicDate, .var = [](Context& c) { return Var(L(c).date); }},
    {.kind = kPicture, .col = 11, .pic = kPicDate,
     .var = [](Context& c) { return Var(L(c).item_date); }},
    {.kind = kText, .col = 20, .width = 8, .var = [](Context& c) { return Var(L(c).ref); }},
    {.kind = kText, .col = 29, .width = 14, .var = [](Context& c) { return Var(L(c).desc); }},
    {.kind = kText, .col = 44, .width = 14, .var = [](Context& c) { return Var(L(c).what); }},
    {.kind = kPicture, .col = 59, .pic = kPicAmount, .var = [](Context& c) { return Var(L(c).amount); }},
    {.kind = kPicture, .col = 70, .pic = kPicAmount,
     .var = [](Context& c) { return Var(L(c).balance); }},
};
inline constexpr Section kLine{.text = "{80}\n\r\r", .fields = kLineFields};

// The balance brought forward, and the closing balance.
inline constexpr ReportField kBalanceFields[] = {
    {.kind = kText, .col = 44, .width = 14, .var = [](Context& c) { return Var(L(c).what); }},
    {.kind = kPicture, .col = 70, .pic = kPicAmount,
     .var = [](Context& c) { return Var(L(c).balance); }},
};
// Reads just the label and the balance, so the date, reference and amount left in the locals by
// the last line do not show up beside the closing balance.
inline constexpr Section kBalance{.text = "{80}\n\r\r", .fields = kBalanceFields};

inline constexpr ReportField kNoteFields[] = {
    {.kind = kText, .col = 2, .width = 78, .var = [](Context& c) { return Var(L(c).note); }},
};
// Notes must fit 78 characters. The one on unreadable changes takes 70 besides its count, which
// leaves room for eight digits.
inline constexpr Section kNote{.text = "{80}\n\r\r", .fields = kNoteFields};

inline constexpr const Section* kBody[] = {&kLine, &kBalance, &kNote};
inline constexpr ReportDef kAccountReport{
    .page_length = 58, .header = &kHeader, .footer = &kListingFooter, .body = kBody};

// Splits the absolute value, since the remainder of a negative number would be negative too, and
// puts the minus last: -1285 gives "12.85-", and 5 gives "0.05" thanks to the padding zero.
std::string Money(int64_t cents) {
  const int64_t whole = (cents < 0 ? -cents : cents);
  std::string t = std::to_string(whole / 100) + "." + (whole % 100 < 10 ? "0" : "") +
                  std::to_string(whole % 100);
  return cents < 0 ? t + "-" : t;
}

}  // namespace

// Fills the locals, then prints, one section at a time. The customer's number and name are set
// before the report is opened because the page header reads them.
void PrintAccountHistory(Context& ctx, const AccountStory& story, bool from_given) {
  AccountLocals& l = L(ctx);
  // Clears what an earlier use may have left in these locals; `l` refers to the context's own
  // copy, not a local one.
  l = AccountLocals{};
  l.cusno = story.cusno;
  l.name = story.name;
  Report report(ctx, kAccountReport);
  report.SendInitialReturn();
  report.Open();
  if (from_given) {
    l.what = "BALANCE FWD";
    // The story counts in cents while the picture fields take units: 123456 becomes 1234.56.
    l.balance = static_cast<double>(story.opening) / 100;
    report.Print(kBalance);
  }
  for (const AccountLine& line : story.lines) {
    l.date = line.date;
    l.item_date = line.item_date;
    l.ref = line.ref;
    l.desc = line.desc;
    l.what = line.what;
    l.amount = static_cast<double>(line.amount) / 100;
    l.balance = static_cast<double>(line.balance) / 100;
    report.Print(kLine);
  }
  l.what = "CLOSING BAL";
  l.balance = static_cast<double>(story.closing) / 100;
  report.Print(kBalance);
  // Comes after the closing balance, so any doubt stands right below the figure it concerns; a
  // whole story adds no lines here.
  for (const std::string& note : AccountStoryNotes(story)) {
    l.note = note;
    report.Print(kNote);
  }
  report.Close();
}

// Mirrors the conditions of whole(), so the list is empty exactly when that is true; a change to
// one needs the same change in the other. Two notes can come together, when changes were
// unreadable and the balances differ as well.
std::vector<std::string> AccountStoryNotes(const AccountStory& story) {
  std::vector<std::string> notes;
  if (!story.journal)
    notes.push_back("NO JOURNAL IN THIS FOLDER: ONLY THE BALANCE ON FILE IS KNOWN");
  if (story.unreadable > 0)
    notes.push_back(std::to_string(story.unreadable) +
                    " CHANGE(S) OF THE JOURNAL COULD NOT BE READ: THE BALANCES ARE NOT SURE");
  // A story cut off by an end date is not compared, because the file holds today's items and later
  // changes may rightly make them differ.
  if (story.journal && story.to_the_end && story.closing != story.on_file)
    notes.push_back("THE FILE DIFFERS FROM THE JOURNAL: THE OPEN ITEMS ADD UP TO " +
                    Money(story.on_file));
  return notes;
}

// The table is static because the returned span owns nothing and must stay valid after the call.
std::span<const NamedReport> AccountHistoryPrintouts() {
  static constexpr NamedReport kReports[] = {
      {.name = "PrintAccountHistory", .report = &kAccountReport, .form_lines = 66},
  };
  return kReports;
}

}  // namespace tolva
