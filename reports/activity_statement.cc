#include "reports/activity_statement.h"

#include <string_view>

namespace tolva {
namespace {

// The lines a posting run writes for the items a payment paid; they follow
// the payment's own line in the story.
bool PaidByPosting(std::string_view what) {
  return what == "PAID OFF" || what == "REDUCED" || what == "CREDIT LEFT" ||
         what == "CREDIT USED";
}

// What an item the payment touched shows under it.
std::string PaidText(const AccountLine& l) {
  if (l.what == "PAID OFF") return "  PAID " + StatementMoney(-l.change);
  if (l.what == "REDUCED")
    return "  PAID " + StatementMoney(-l.change) + ", " + StatementMoney(l.amount) + " DUE";
  if (l.what == "CREDIT LEFT") return "  CREDIT LEFT " + StatementMoney(-l.change);
  return "  CREDIT USED " + StatementMoney(l.change);
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::string StatementMoney(int64_t cents) {
  const int64_t whole = cents < 0 ? -cents : cents;
  std::string units = std::to_string(whole / 100);
  for (int at = static_cast<int>(units.size()) - 3; at > 0; at -= 3) units.insert(at, ",");
  const int64_t c = whole % 100;
  return units + "." + (c < 10 ? "0" : "") + std::to_string(c) + (cents < 0 ? "-" : "");
}

ActivityStatement StatementFromStory(const AccountStory& story) {
  ActivityStatement s;
  s.cusno = story.cusno;
  s.name = story.name;
  s.previous = story.opening;
  int64_t balance = story.opening;
  const std::vector<AccountLine>& lines = story.lines;
  for (size_t i = 0; i < lines.size(); ++i) {
    const AccountLine& l = lines[i];
    StatementRow row;
    row.date = l.item_date;
    row.ref = l.ref;
    if (l.what == "PMT POSTED") {
      // The payment at its full amount, then what it paid.
      row.desc = Trimmed(l.desc.view());
      if (row.desc.empty()) row.desc = "PAYMENT";
      row.in_payments = row.shows_balance = true;
      row.payment = l.amount;
      std::vector<StatementRow> paid;
      int64_t moved = 0;
      for (; i + 1 < lines.size() && lines[i + 1].entry == l.entry &&
             PaidByPosting(lines[i + 1].what);
           ++i) {
        const AccountLine& p = lines[i + 1];
        moved += p.change;
        StatementRow under;
        under.date = p.item_date;
        under.ref = p.ref;
        under.desc = PaidText(p);
        paid.push_back(std::move(under));
      }
      balance -= l.amount;
      row.balance = balance;
      s.rows.push_back(std::move(row));
      for (StatementRow& under : paid) s.rows.push_back(std::move(under));
      // The run moves the balance by the payment; should it ever not, the
      // difference is shown, so that the columns still add up.
      if (moved != -l.amount) {
        StatementRow rest;
        rest.desc = "POSTING ADJUSTMENT";
        rest.in_charges = rest.shows_balance = true;
        rest.charge = moved + l.amount;
        balance += rest.charge;
        rest.balance = balance;
        s.rows.push_back(std::move(rest));
      }
      continue;
    }
    if (l.change == 0) continue;  // an account's change, an unposted payment, a text edit
    if (PaidByPosting(l.what)) {
      // A posting's item whose payment the journal could not give.
      row.desc = "PAYMENT APPLIED";
      row.in_payments = true;
      row.payment = -l.change;
    } else if (l.what == "CREDIT") {
      row.desc = Trimmed(l.desc.view());
      row.in_payments = true;
      row.payment = -l.change;
    } else {
      if (l.what == "CHARGE")
        row.desc = Trimmed(l.desc.view());
      else if (l.what == "EDITED")
        row.desc = "EDITED, WAS " + StatementMoney(l.was);
      else
        row.desc = Trimmed(l.desc.view().substr(0, 10)) + " " + l.what;
      row.in_charges = true;
      row.charge = l.change;
    }
    balance += l.change;
    row.shows_balance = true;
    row.balance = balance;
    if (row.desc.size() > 24) row.desc.resize(24);
    s.rows.push_back(std::move(row));
  }
  for (const StatementRow& r : s.rows) {
    if (r.in_charges) s.charges += r.charge;
    if (r.in_payments) s.payments += r.payment;
  }
  s.amount_due = s.previous + s.charges - s.payments;
  return s;
}

}  // namespace tolva
