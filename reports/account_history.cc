/*
 * Rebuilds one customer's running balance by replaying the journal's changes in order and turning
 * them into labelled lines. ReadAccountStory first takes the name and the open-item total from the
 * data files, then has a callback decode each change, add its effect to the balance and pass the
 * line on. Items changed by a posting wait in a held list until their payment arrives, because the
 * payment's line goes ahead of them. The data-file reads use the context's shared record buffers,
 * which are saved and put back around them.
 */
#include "reports/account_history.h"

#include "context/context.h"
#include "data/file_layout.h"
#include "data/journal.h"
#include "data/journal_image.h"
#include "data/journal_read.h"
#include "base/money.h"

namespace tolva {
namespace {

// What a change of RECVABLE.DAT is in the story.
const char* ItemWhat(const JournalLine& l, const RecRecord& shown) {
  // The kind is tested before the action, so an undo that deletes an item reads UNDONE, not
  // DELETED. The sign separates credits: a posting that deletes an item of -20.00 gives CREDIT
  // USED, one of 20.00 PAID OFF.
  const bool credit = shown.AMOUNT < 0;
  if (l.kind == "OPENING") return "ON FILE";
  if (l.kind == "IMPORT") return "IMPORTED";
  if (l.kind == "UNDO") return "UNDONE";
  if (l.kind == "REPAIR") return "REPAIRED";
  if (l.kind == "POSTING") {
    if (l.action == kJournalAdded) return "CREDIT LEFT";
    if (l.action == kJournalDeleted) return credit ? "CREDIT USED" : "PAID OFF";
    return "REDUCED";
  }
  if (l.action == kJournalAdded) return credit ? "CREDIT" : "CHARGE";
  if (l.action == kJournalChanged) return "EDITED";
  if (l.action == kJournalMoved) return "MOVED AWAY";
  return "DELETED";
}

const char* PaymentWhat(const JournalLine& l) {
  if (l.kind == "OPENING") return "PMT ON FILE";
  if (l.kind == "IMPORT") return "PMT IMPORTED";
  if (l.kind == "UNDO") return "PMT UNDONE";
  if (l.kind == "REPAIR") return "PMT REPAIRED";
  if (l.kind == "POSTING") return "PMT POSTED";
  if (l.action == kJournalAdded) return "PAYMENT";
  if (l.action == kJournalChanged) return "PMT EDITED";
  if (l.action == kJournalMoved) return "PMT MOVED";
  return "PMT DELETED";
}

const char* AccountWhat(const JournalLine& l) {
  if (l.kind == "OPENING") return "ACCT ON FILE";
  if (l.action == kJournalAdded) return "ACCT OPENED";
  if (l.action == kJournalChanged) return "ACCT EDITED";
  return "ACCT DELETED";
}

// The change's records, each that it has; false when one cannot be read.
template <class R>
bool Decode(const FileLayout& layout, const JournalLine& l, R* before, R* after) {
  // A missing image is no failure: its record keeps the caller's defaults.
  return (l.before.empty() || RecordFromImage(layout, l.before, before)) &&
         (l.after.empty() || RecordFromImage(layout, l.after, after));
}

int64_t OnFile(Context& ctx, const Str<5>& cusno) {
  const RecRecord keep = ctx.REC;
  RecordFile& rec = ctx.files.REC();
  ctx.REC = RecRecord{};
  ctx.REC.CUSNO = cusno;
  rec.SetOrderPosition(KeyId::REC_TRANACTNDX);
  int64_t sum = 0;
  // Rounds each amount to cents before adding, as contribution does for the journal, so the two
  // totals can be compared exactly.
  for (rec.Next(); ctx.files.ErrorCode() == 0 && ctx.REC.CUSNO == cusno; rec.Next())
    sum += Cents::Round(ctx.REC.AMOUNT).count();
  ctx.REC = keep;
  return sum;
}

}  // namespace

AccountStory ReadAccountStory(Context& ctx, const Str<5>& cusno, int32_t from, int32_t to) {
  AccountStory story;
  story.cusno = cusno;
  story.to_the_end = to == 0;
  const CusRecord keep = ctx.CUS;
  ctx.CUS = CusRecord{};
  ctx.CUS.CUSNO = cusno;
  ctx.files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
  const bool on_file = ctx.files.ErrorCode() == 0;
  if (on_file) story.name = ctx.CUS.NAME;
  ctx.CUS = keep;
  story.on_file = OnFile(ctx, cusno);

  std::string schema, error;
  SqlConnection* db = ctx.files.Journal().ReadConnection(&schema);
  // With no journal both balances fall back on the file's total; the cleared flag keeps whole()
  // false although they agree.
  if (db == nullptr) {
    story.journal = false;
    story.opening = story.closing = story.on_file;
    return story;
  }
  JournalQuery q;
  q.cusno = std::string(cusno.view());
  // Only the end is limited here: changes before `from` must still be read, or the balance would
  // start from zero in mid-story.
  q.to = to;
  int64_t balance = 0;
  std::vector<AccountLine> held;  // a posting's items, until its payment
  int64_t held_entry = 0;
  // Drops lines dated before `from`, after they have already moved the balance.
  auto shown = [&](AccountLine line) {
    if (from == 0 || line.date >= from) story.lines.push_back(std::move(line));
  };
  auto flush = [&] {
    for (AccountLine& line : held) shown(std::move(line));
    held.clear();
  };
  // An item counts only while it belongs to this customer. If an edit hands a 50.00 item over from
  // another customer, before gives 0 and after 5000, so the balance rises by 5000 cents.
  auto contribution = [&](const RecRecord& r, bool there) {
    return there && r.CUSNO == cusno ? Cents::Round(r.AMOUNT).count() : 0;
  };
  const bool read = ReadJournal(*db, schema, q, [&](const JournalLine& l) {
    // Must come before the early returns, so that items held for one entry never slip behind the
    // lines of the next.
    if (l.entry != held_entry) flush();
    if (!l.has_change || !l.known_file) {
      if (l.has_change) ++story.unreadable;
      return;
    }
    const FileLayout& layout = LayoutOf(l.file);
    AccountLine line;
    line.entry = l.entry;
    line.date = l.date;
    line.time = l.time;
    line.source = l.source;
    line.run = l.run;
    const bool has_before = !l.before.empty(), has_after = !l.after.empty();
    switch (l.file) {
      case FileId::REC: {
        RecRecord before, after;
        if (!Decode(layout, l, &before, &after)) {
          ++story.unreadable;
          return;
        }
        const RecRecord& item = has_after ? after : before;
        line.what = ItemWhat(l, item);
        line.item_date = item.DATE;
        line.ref = item.REF;
        line.desc = item.DESC;
        line.change = contribution(after, has_after) - contribution(before, has_before);
        line.was = has_before ? Cents::Round(before.AMOUNT).count() : 0;
        // A deleted item has no amount afterwards, so its line shows what it was.
        line.amount = l.action == kJournalDeleted ? line.was : Cents::Round(after.AMOUNT).count();
        balance += line.change;
        line.balance = balance;
        if (l.kind == "POSTING") {
          held_entry = l.entry;
          held.push_back(std::move(line));
          return;
        }
        break;
      }
      case FileId::PAY: {
        PayRecord before, after;
        if (!Decode(layout, l, &before, &after)) {
          ++story.unreadable;
          return;
        }
        const PayRecord& pay = has_after ? after : before;
        line.what = PaymentWhat(l);
        line.item_date = pay.DATE;
        line.desc = pay.DESC;
        line.was = has_before ? Cents::Round(before.PMTAMT).count() : 0;
        line.amount = Cents::Round(pay.PMTAMT).count();
        line.balance = balance;
        // A posted payment comes first, then the items it paid, which
        // the run changed before it took the payment away.
        if (l.kind == "POSTING") {
          // The payment shows the balance from before its items. With 100.00 owed and a 30.00
          // payment reducing one item, the held line has balance 7000 and change -3000, so the
          // payment gets 10000 and the REDUCED line after it 7000.
          line.balance = held.empty() ? balance : held.front().balance - held.front().change;
          shown(std::move(line));
          flush();
          return;
        }
        break;
      }
      case FileId::CUS: {
        CusRecord account;
        if (!RecordFromImage(layout, has_after ? l.after : l.before, &account)) {
          ++story.unreadable;
          return;
        }
        // Overwritten at each account change, so the last one read gives the name.
        if (!on_file) story.name = account.NAME;
        line.what = AccountWhat(l);
        line.desc = account.NAME.view().substr(0, 14);
        line.balance = balance;
        break;
      }
      default:
        return;
    }
    shown(std::move(line));
  }, &error);
  // Releases items of a final posting that no payment line followed.
  flush();
  // A read that broke off counts as unreadable too, so whole() turns false.
  if (!read) ++story.unreadable;
  // Undoes the first shown line's change: balance 7000 and change -3000 give an opening of 10000.
  // With no lines shown, nothing moved in the period and opening equals closing.
  story.opening = story.lines.empty() ? balance
                                      : story.lines.front().balance - story.lines.front().change;
  story.closing = balance;
  return story;
}

}  // namespace tolva
