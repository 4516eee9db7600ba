// Payment posting: APLYPMT applies every payment waiting in PAYMNTS.DAT to
// the same customer's open items in RECVABLE.DAT, oldest first.
//
// Both files are read forward in step, like a merge on the customer number:
// payments in PAY:PYACCTNDX order, open items in REC:TRANACTNDX order, and
// the read position in RECVABLE.DAT carries over from one payment to the
// next. A charge the payment covers in full is deleted, one it covers in
// part is reduced, an older credit is merged into the payment, and what is
// left of the payment once the customer's items are settled becomes a
// credit record. A payment below 1.00 is left waiting.
//
// Money is worked in whole cents: every amount read is taken as the cents
// it prints as, the comparisons and subtractions are done in cents, and an
// amount written back is the exact double of its cents. A charge the
// payment covers to the cent is deleted, never left on file at a binary
// remainder such as 1.4e-14 that prints as 0.00. Amounts the run does not
// change are not rewritten.
//
// Every step the run makes is written to the posting history (POSTINGS.DAT):
// the payment as entered, the item as it was before, what was applied and
// what became of it, with the record numbers, so that a payment's work can
// be shown later and the run taken back. A run that posts nothing writes no
// history.
//
// The whole run is one all-or-nothing unit over the three files: a failure
// or a crash in the middle leaves them exactly as before, so a payment can
// never be applied and still be waiting, nor the history say otherwise.
#include <cstdint>

#include "accounts/accounts.h"
#include "accounts/screens.h"
#include "base/money.h"
#include "context/context.h"
#include "context/folder_claims.h"
#include "data/journal.h"
#include "data/posting_history.h"
#include "data/write_unit.h"

namespace tolva {
namespace {

// Below this a payment, or what is left of one, is not posted against
// further items.
constexpr int64_t kMinimumCents = 100;

constexpr int kOnRed = Attr(kYellow, kRed);

inline constexpr Elem kPostingElems[] = {
    {.kind = Kind::kArea, .row = 2, .col = 17, .rows = 1, .cols = 17,
     .color = Attr(kBrightWhite, kRed)},
    {.kind = Kind::kArea, .row = 5, .col = 7, .rows = 1, .cols = 34, .color = kOnRed | 0x80},
    {.kind = Kind::kBox, .row = 1, .col = 1, .rows = 7, .cols = 46,
     .color = Attr(kBrightWhite, kRed), .dividers = {3, 0}},
    {.kind = Kind::kText, .row = 2, .col = 21, .text = "PAYMENTS"},
    {.kind = Kind::kText, .row = 5, .col = 8, .text = "POSTING PAYMENTS.  PLEASE WAIT..."},
};

inline constexpr ScreenDef kPostingScreen{.rows = 7, .cols = 46, .attr = kOnRed,
                                          .elems = kPostingElems};

class Posting {
 public:
  explicit Posting(Context& ctx)
      : ctx_(ctx), rec_(ctx.files.REC()), pay_(ctx.files.PAY()), history_(ctx.files.History()) {}

  void Run() {
    pay_.SetOrder(KeyId::PAY_PYACCTNDX);
    rec_.SetOrder(KeyId::REC_TRANACTNDX);
    for (pay_.Next(); ctx_.files.ErrorCode() == 0; pay_.Next()) {
      R_ = Cents::Round(ctx_.PAY.PMTAMT).count();
      if (R_ < kMinimumCents) continue;  // left waiting as entered
      pay_recno_ = pay_.Pointer();
      ApplyPayment();
    }
    if (seq_ == 0) return;  // nothing posted, nothing to remember
    run_.DATE = ctx_.platform.clock->Today();
    run_.TIME = ctx_.platform.clock->TimeOfDay();
    run_.UNDONE = "N";
    history_.AddRun(run_);
  }

 private:
  // Applies the payment in the PAY buffer; R_ is its working amount, which
  // is lowered here only: the entry is deleted, never rewritten.
  void ApplyPayment() {
    while (R_ >= kMinimumCents) {
      rec_.Next();
      if (ctx_.files.ErrorCode() != 0) {
        // Past the last open item: the whole rest is a credit.
        AddCredit();
        DeletePayment();
        R_ = 0;
        continue;
      }
      const RecRecord& T = ctx_.REC;
      if (T.CUSNO < ctx_.PAY.CUSNO) continue;  // an earlier customer's item
      if (T.CUSNO == ctx_.PAY.CUSNO) {
        const int64_t amount = Cents::Round(T.AMOUNT).count();
        if (R_ >= amount) {
          // Paid in full (or an older credit merged into the payment).
          Remember("DELETED", amount, 0);
          R_ -= amount;
          rec_.Delete();
          if (R_ < kMinimumCents) {
            KeepRest();
            DeletePayment();
          }
        } else {
          Remember("REDUCED", R_, amount - R_);
          ctx_.REC.AMOUNT = Cents(amount - R_).amount();
          rec_.Put();
          DeletePayment();
          R_ = 0;
        }
        continue;
      }
      // A later customer's item: this customer has nothing more open. The
      // backward read makes the next payment meet that item again.
      AddCredit();
      DeletePayment();
      R_ = 0;
      rec_.Previous();
    }
  }

  void DeletePayment() {
    pay_.Delete();
    ++run_.PAYMENTS;
    run_.POSTED += Cents::Round(ctx_.PAY.PMTAMT).count();
  }

  // A step of the run into the history: the current payment and the item
  // in the REC buffer as it is before the step (`action` "CREDIT": the
  // credit just added, and no item).
  void Remember(const char* action, int64_t applied, int64_t left) {
    HistoryStepRecord& a = step_;
    if (seq_ == 0) run_.RUN = history_.LastRun() + 1;
    a = HistoryStepRecord{};
    a.RUN = run_.RUN;
    a.SEQ = ++seq_;
    a.PAYRECNO = pay_recno_;
    a.PAY = ctx_.PAY;
    a.ACTION = action;
    a.APPLIED = applied;
    a.LEFT = left;
    if (a.ACTION == "CREDIT") {
      a.CRRECNO = rec_.Pointer();
      a.CREDIT = ctx_.REC;
      ++run_.CREDITS;
      run_.CREDITED += Cents::Round(ctx_.REC.AMOUNT).count();
    } else {
      a.ITEMRECNO = rec_.Pointer();
      a.ITEM = ctx_.REC;
      ++run_.ITEMS;
    }
    history_.AddApplied(a);
  }

  // Adds a credit record of -R_ built from the payment; it becomes the
  // current record of RECVABLE.DAT.
  void AddCredit() {
    RecRecord& rec = ctx_.REC;
    const PayRecord& pay = ctx_.PAY;
    rec = RecRecord{};
    rec.DATE = pay.DATE;
    rec.ACCT = pay.PMTACCT;
    rec.CUSNO = pay.CUSNO;
    rec.DESC = pay.DESC;
    rec.AMOUNT = Cents(0 - R_).amount();
    rec_.Add();
    Remember("CREDIT", R_, 0);
  }

  // The rest below the minimum left after an item was paid in full is the
  // customer's money too: it is kept as a credit unless it is no cents at
  // all. The next read must still start after the deleted item, so the
  // position is put back there once the credit is added.
  void KeepRest() {
    if (R_ <= 0) return;
    rec_.Next();
    const bool at_end = ctx_.files.ErrorCode() != 0;
    const int32_t next = at_end ? 0 : rec_.Pointer();
    AddCredit();
    if (at_end) {
      rec_.SetOrder(KeyId::REC_TRANACTNDX);
      rec_.Previous();  // the last record: the next read finds nothing
    } else {
      rec_.Get(next);
      rec_.Skip(-1);  // the next read reads that record again
    }
  }

  Context& ctx_;
  RecordFile& rec_;
  RecordFile& pay_;
  PostingHistory& history_;
  int64_t R_ = 0;  // cents
  int32_t pay_recno_ = 0;  // the payment being applied
  HistoryRunRecord run_;   // the run's record, filled as it goes
  int32_t seq_ = 0;        // steps remembered so far
  HistoryStepRecord step_;
};

}  // namespace

void APLYPMT(Context& ctx) {
  // The run works alone: while another program posts or imports, the
  // stop box says so and the menu comes back.
  if (!ClaimForRun(ctx, "posting payments")) return;
  {
    WindowScope window(ctx.screen, kPostingScreen);
    ctx.screen.CursorOff();
    ctx.screen.Present();  // nothing waits for a key while the run works
    const JournalSource source(ctx.files, JournalKind::kPosting, "APLYPMT");
    WriteUnit unit(ctx.files);
    Posting(ctx).Run();
    unit.Commit();
  }
  EndRunClaim(ctx);
  SayDoing(ctx, "menus and tables");
}

std::span<const NamedScreen> PostingScreens() {
  static constexpr NamedScreen kScreens[] = {{.name = "APLYPMT", .screen = &kPostingScreen}};
  return kScreens;
}

}  // namespace tolva
