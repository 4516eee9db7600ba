/*
 * Turns open items and waiting payments into journal text, handing each transaction to the
 * caller's write function as soon as it is made. Two passes, receivables first, follow one
 * pattern: set the key order, step with Next until the error code is nonzero, check the record's
 * amounts, format, count. Both passes share one running count, so progress covers the two files
 * together.
 */
#include "commands/ledger_journal.h"

#include "base/money.h"
#include "commands/amount_refusal.h"
#include "commands/field_text.h"
#include "context/context.h"

namespace tolva {
namespace {

constexpr int64_t kProgressEvery = 16384;

std::string Transaction(int32_t date, std::string_view payee, const std::string& note,
                        const std::string& account, double amount, bool negate) {
  // Rounded to whole cents before the sign is turned, so a payment of 89.95 is 8995 cents and is
  // written as -89.95.
  const int64_t cents = Cents::Round(amount).count();
  std::string dated = IsoDate(date);
  std::string t = (dated.empty() ? std::string("1801-01-01") : dated) + " " + PlainText(payee);
  t += "\n    ; " + note;
  if (dated.empty()) t += "\n    ; undated";
  t += "\n    " + account + "  " + Cents(negate ? -cents : cents).text();
  // No amount on this line: ledger and hledger infer it, which makes every transaction balance.
  t += "\n    " + std::string(kBalancingAccount) + "\n\n";
  return t;
}

}  // namespace

std::string AccountPart(std::string_view cusno) {
  const std::string text = PlainText(cusno);
  std::string part;
  for (char c : text) {
    if (c == ':') c = '-';
    // Drops leading blanks as well as repeated ones: "  A  B:1 " becomes "A B-1 " here, and the
    // loop below takes off the last blank.
    if (c == ' ' && (part.empty() || part.back() == ' ')) continue;
    part += c;
  }
  while (!part.empty() && part.back() == ' ') part.pop_back();
  return part.empty() ? "_" : part;
}

void WriteLedgerJournal(Context& ctx, const std::function<void(std::string_view)>& write,
                        const std::function<void(int64_t, int64_t)>& progress) {
  RecordFile& rec = ctx.files.REC();
  RecordFile& pay = ctx.files.PAY();
  const int64_t total = rec.Records() + pay.Records();
  int64_t done = 0;
  auto step = [&] {
    if (++done % kProgressEvery == 0) progress(done, total);
  };
  write("; Open items and waiting payments, written by tolva export --ledger.\n\n");
  rec.SetOrder(KeyId::REC_TRANACTNDX);
  for (rec.Next(); ctx.files.ErrorCode() == 0; rec.Next()) {
    const RecRecord& r = ctx.REC;
    RefuseAmountsBeyondRange(LayoutOf(FileId::REC), &r, rec.Pointer());
    write(Transaction(r.DATE, r.ACCT.view(),
                      PlainText(r.REF.view()) + " " + PlainText(r.DESC.view()),
                      std::string(kReceivablesAccount) + ":" + AccountPart(r.CUSNO.view()),
                      r.AMOUNT, false));
    step();
  }
  pay.SetOrder(KeyId::PAY_PYACCTNDX);
  for (pay.Next(); ctx.files.ErrorCode() == 0; pay.Next()) {
    const PayRecord& p = ctx.PAY;
    RefuseAmountsBeyondRange(LayoutOf(FileId::PAY), &p, pay.Pointer());
    write(Transaction(p.DATE, p.PMTACCT.view(), "payment waiting: " + PlainText(p.DESC.view()),
                      std::string(kWaitingPaymentsAccount) + ":" + AccountPart(p.CUSNO.view()),
                      p.PMTAMT, true));
    step();
  }
  // Reports the remainder the step count misses: 20000 records give one call at 16384 and this one
  // at 20000.
  progress(done, total);
}

}  // namespace tolva
