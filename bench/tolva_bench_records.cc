// The record operations a table runs for its keystrokes, each timed on its
// own from places spread over RECVABLE.DAT: records count, set order and
// position (by date and by account), read next, read previous, skip by a
// page each way, get by record number (a row of the inquiry).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/tolva_bench.h"
#include "bench/tolva_bench_sqlite.h"
#include "tools/datagen.h"
#include "tools/datagen_files.h"

namespace tolva::bench {
namespace {

class Ops {
 public:
  explicit Ops(const JobArgs& a)
      : a_(a), f_(std::make_unique<datagen::Files>(a.dir)), pick_(7) {
    customers_ = datagen::CustomerCount(a.items);
  }

  // Positions at a random place: a random date, or a random customer.
  void Position(bool by_account) {
    f_->REC = RecRecord{};
    if (by_account) {
      f_->REC.CUSNO = datagen::CustomerNumber(pick_.Below(customers_), customers_);
    } else {
      const int32_t first = datagen::FirstItemDay(), last = datagen::LastItemDay();
      f_->REC.DATE = first + static_cast<int32_t>(pick_.Below(last - first - 30));
    }
    rec().SetOrderPosition(by_account ? KeyId::REC_TRANACTNDX : KeyId::REC_TRANDATNDX);
  }

  void Run(int samples) {
    std::vector<double> count, count_first, pos_date, pos_acct, next, prev, fwd, back, get;
    std::vector<double> fwd_unread, back_unread;
    Clock::time_point t;
    auto since = [&t] { return MicrosBetween(t, Clock::now()); };
    for (int i = 0; i < samples; ++i) {
      t = Clock::now();
      rec().Records();
      count.push_back(since());
    }
    for (int i = 0; i < std::min(samples, 20); ++i) {
      f_.reset();
      f_ = std::make_unique<datagen::Files>(a_.dir);
      t = Clock::now();
      rec().Records();
      count_first.push_back(since());
    }
    const int32_t records = rec().Records();
    for (int i = 0; i < samples; ++i) {
      const bool by_account = i % 2 == 1;
      t = Clock::now();
      Position(by_account);
      (by_account ? pos_acct : pos_date).push_back(since());
      // A page of read-nexts from there, then back with read-previous and
      // skips over the same records (which the file keeps at hand), then a
      // skip on over records not read yet.
      for (int k = 0; k < 18; ++k) {
        t = Clock::now();
        rec().Next();
        next.push_back(since());
      }
      for (int k = 0; k < 18; ++k) {
        t = Clock::now();
        rec().Previous();
        prev.push_back(since());
      }
      t = Clock::now();
      rec().Skip(18);
      fwd.push_back(since());
      t = Clock::now();
      rec().Skip(-18);
      back.push_back(since());
      rec().Skip(19);
      t = Clock::now();
      rec().Skip(18);
      fwd_unread.push_back(since());
      Position(by_account);
      t = Clock::now();
      rec().Skip(-18);
      back_unread.push_back(since());
      const int32_t n = 1 + static_cast<int32_t>(pick_.Below(records));
      t = Clock::now();
      rec().Get(n);
      get.push_back(since());
    }
    Passes();
    EmitSamples("records_count", count);
    EmitSamples("records_count_first", count_first);
    EmitSamples("set_order_position_date", pos_date);
    EmitSamples("set_order_position_account", pos_acct);
    EmitSamples("read_next", next);
    EmitSamples("read_previous", prev);
    EmitSamples("skip_page_forward", fwd);
    EmitSamples("skip_page_back", back);
    EmitSamples("skip_page_forward_unread", fwd_unread);
    EmitSamples("skip_page_back_unread", back_unread);
    EmitSamples("get_by_record_number", get);
  }

 private:
  // Every record in account order, as the period reports and statements
  // read them: through the record layer, and with SQLite directly into a
  // record of the same fields.
  void Passes() {
    Clock::time_point t = Clock::now();
    int64_t n = 0;
    rec().SetOrder(KeyId::REC_TRANACTNDX);
    for (rec().Next(); f_->store.ErrorCode() == 0; rec().Next()) ++n;
    Emit("pass_layer_s", SecondsSince(t));
    Emit("pass_records", static_cast<double>(n));
    Db db(a_.dir + "/RECVABLE.DAT", true);
    Stmt s(db.get(), "SELECT RECNO, DATE, ACCT, CUSNO, REF, DESC, AMOUNT FROM main.RECVABLE "
                     "ORDER BY CUSNO, DATE, RECNO");
    t = Clock::now();
    RecRecord r;
    int64_t sum = 0;
    while (s.Row()) {
      sum += s.Int(0);
      r.DATE = static_cast<int32_t>(s.Int(1));
      r.ACCT = s.Text(2);
      r.CUSNO = s.Text(3);
      r.REF = s.Text(4);
      r.DESC = s.Text(5);
      r.AMOUNT = s.Real(6);
    }
    Emit("pass_bare_s", SecondsSince(t));
    if (sum == 0 && n > 0) Emit("pass_bare_empty", 1);
  }

  RecordFile& rec() { return f_->store.REC(); }

  const JobArgs& a_;
  std::unique_ptr<datagen::Files> f_;
  Picker pick_;
  int64_t customers_ = 1;
};

}  // namespace

int RecordOpsJob(const JobArgs& a) {
  Ops ops(a);
  ops.Run(std::max(a.reps, 20));
  EmitPeakMemory();
  return 0;
}

}  // namespace tolva::bench
