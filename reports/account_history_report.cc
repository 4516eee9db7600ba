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

struct AccountLocals {
  Str<5> CUSNO;
  Str<25> NAME;
  int32_t DATE = 0;
  int32_t ITEM_DATE = 0;
  Str<8> REF;
  Str<14> DESC;
  Str<14> WHAT;
  double AMOUNT = 0;
  double BALANCE = 0;
  Str<78> NOTE;
};

AccountLocals& L(Context& c) { return c.locals.Get<AccountLocals>(); }

constexpr Picture kPicAmount = Picture::Number("zzzzz9.99S");

inline constexpr ReportField kHeaderFields[] = {
    {.kind = kFixed, .line = 2, .col = 32, .text = "ACCOUNT HISTORY"},
    {.kind = kFixed, .line = 2, .col = 71, .text = "PAGE"},
    {.kind = kPicture, .line = 2, .col = 76, .pic = Picture::Number("zz9"),
     .var = [](Context& c) { return Var(c.REPORT_PAGE); }},
    {.kind = kText, .line = 4, .col = 2, .width = 5, .var = [](Context& c) { return Var(L(c).CUSNO); }},
    {.kind = kText, .line = 4, .col = 8, .width = 25, .var = [](Context& c) { return Var(L(c).NAME); }},
    {.kind = kFixed, .line = 5, .col = 2,
     .text = "DATE     ITEM     REF      DESCRIPTION    WHAT               AMOUNT   BALANCE"},
    {.kind = kFixed, .line = 6, .col = 2, .text = kRule<78>.view()},
};
inline constexpr Section kHeader{.text = "\n\r{80}\n\n\r{80}\n\r{80}\n\r{80}\n\r\r",
                                 .fields = kHeaderFields};

inline constexpr ReportField kLineFields[] = {
    {.kind = kPicture, .col = 2, .pic = kPicDate, .var = [](Context& c) { return Var(L(c).DATE); }},
    {.kind = kPicture, .col = 11, .pic = kPicDate,
     .var = [](Context& c) { return Var(L(c).ITEM_DATE); }},
    {.kind = kText, .col = 20, .width = 8, .var = [](Context& c) { return Var(L(c).REF); }},
    {.kind = kText, .col = 29, .width = 14, .var = [](Context& c) { return Var(L(c).DESC); }},
    {.kind = kText, .col = 44, .width = 14, .var = [](Context& c) { return Var(L(c).WHAT); }},
    {.kind = kPicture, .col = 59, .pic = kPicAmount, .var = [](Context& c) { return Var(L(c).AMOUNT); }},
    {.kind = kPicture, .col = 70, .pic = kPicAmount,
     .var = [](Context& c) { return Var(L(c).BALANCE); }},
};
inline constexpr Section kLine{.text = "{80}\n\r\r", .fields = kLineFields};

// The balance brought forward, and the closing balance.
inline constexpr ReportField kBalanceFields[] = {
    {.kind = kText, .col = 44, .width = 14, .var = [](Context& c) { return Var(L(c).WHAT); }},
    {.kind = kPicture, .col = 70, .pic = kPicAmount,
     .var = [](Context& c) { return Var(L(c).BALANCE); }},
};
inline constexpr Section kBalance{.text = "{80}\n\r\r", .fields = kBalanceFields};

inline constexpr ReportField kNoteFields[] = {
    {.kind = kText, .col = 2, .width = 78, .var = [](Context& c) { return Var(L(c).NOTE); }},
};
inline constexpr Section kNote{.text = "{80}\n\r\r", .fields = kNoteFields};

inline constexpr const Section* kBody[] = {&kLine, &kBalance, &kNote};
inline constexpr ReportDef kAccountReport{
    .page_length = 58, .header = &kHeader, .footer = &kListingFooter, .body = kBody};

std::string Money(int64_t cents) {
  const int64_t whole = (cents < 0 ? -cents : cents);
  std::string t = std::to_string(whole / 100) + "." + (whole % 100 < 10 ? "0" : "") +
                  std::to_string(whole % 100);
  return cents < 0 ? t + "-" : t;
}

}  // namespace

void PrintAccountHistory(Context& ctx, const AccountStory& story, bool from_given) {
  AccountLocals& l = L(ctx);
  l = AccountLocals{};
  l.CUSNO = story.cusno;
  l.NAME = story.name;
  Report report(ctx, kAccountReport);
  report.SendInitialReturn();
  report.Open();
  if (from_given) {
    l.WHAT = "BALANCE FWD";
    l.BALANCE = static_cast<double>(story.opening) / 100;
    report.Print(kBalance);
  }
  for (const AccountLine& line : story.lines) {
    l.DATE = line.date;
    l.ITEM_DATE = line.item_date;
    l.REF = line.ref;
    l.DESC = line.desc;
    l.WHAT = line.what;
    l.AMOUNT = static_cast<double>(line.amount) / 100;
    l.BALANCE = static_cast<double>(line.balance) / 100;
    report.Print(kLine);
  }
  l.WHAT = "CLOSING BAL";
  l.BALANCE = static_cast<double>(story.closing) / 100;
  report.Print(kBalance);
  for (const std::string& note : AccountStoryNotes(story)) {
    l.NOTE = note;
    report.Print(kNote);
  }
  report.Close();
}

std::vector<std::string> AccountStoryNotes(const AccountStory& story) {
  std::vector<std::string> notes;
  if (!story.journal)
    notes.push_back("NO JOURNAL IN THIS FOLDER: ONLY THE BALANCE ON FILE IS KNOWN");
  if (story.unreadable > 0)
    notes.push_back(std::to_string(story.unreadable) +
                    " CHANGE(S) OF THE JOURNAL COULD NOT BE READ: THE BALANCES ARE NOT SURE");
  if (story.journal && story.to_the_end && story.closing != story.on_file)
    notes.push_back("THE FILE DIFFERS FROM THE JOURNAL: THE OPEN ITEMS ADD UP TO " +
                    Money(story.on_file));
  return notes;
}

std::span<const NamedReport> AccountHistoryPrintouts() {
  static constexpr NamedReport kReports[] = {
      {.name = "PrintAccountHistory", .report = &kAccountReport, .form_lines = 66},
  };
  return kReports;
}

}  // namespace tolva
