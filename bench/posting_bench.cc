// Figures for the posting run and the single-account inquiry on large files.
//
//   posting_bench [--smoke] [--items N] [--payments M]
//
// Stores N open items (charges with a few credits, ten per customer), the
// customers and M payments for M different customers through the record
// layer in one unit, posts them with APLYPMT, then opens the single-account
// inquiry for customers with a handful of items and leaves it again. Defaults: one
// million items, one hundred thousand payments; --smoke: 10,000 and 1,000.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "accounts/accounts.h"
#include "accounts/single_account.h"
#include "platform/key_codes.h"
#include "testing/files_context.h"
#include "testing/records.h"

namespace tolva {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

std::string CustomerNumber(int n) {
  char no[12];
  std::snprintf(no, sizeof no, "%05d", n);
  return no;
}

int Run(int items, int payments) {
  // Customer numbers are five digits: at most 100,000 customers, with ten
  // items each at a million items.
  constexpr int kItemsPerCustomer = 10;
  const int customers = std::clamp(items / kItemsPerCustomer, 1, 100000);
  testing::ScratchDir dir;
  testing::FilesContext f(dir.path());
  Context& ctx = f.ctx;
  std::mt19937 rng(1);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

  auto start = Clock::now();
  ctx.files.BeginUnit();
  for (int i = 0; i < items; ++i) {
    const int customer = i % customers;
    const double cents = pick(0, 19) == 0 ? -pick(100, 5000) : pick(100, 30000);
    ctx.REC = testing::Item(CustomerNumber(customer), 30000 + pick(0, 365), cents / 100);
    ctx.files.REC().Add();
  }
  for (int c = 0; c < customers; ++c) {
    ctx.CUS = CusRecord{};
    ctx.CUS.CUSNO = CustomerNumber(c);
    ctx.CUS.NAME = "CUSTOMER " + CustomerNumber(c);
    ctx.CUS.LABELS = "Y";
    ctx.files.CUS().Add();
  }
  // Every payment for its own customer, spread over the whole file.
  for (int i = 0; i < payments; ++i) {
    const int customer = static_cast<int>(static_cast<int64_t>(i) * customers / payments);
    ctx.PAY = testing::Payment(CustomerNumber(customer), 30400, pick(50, 80000) / 100.0);
    ctx.files.PAY().Add();
  }
  ctx.files.CommitUnit();
  std::printf("stored %d items and %d payments in one unit: %.2f s\n", items, payments,
              Seconds(start));

  start = Clock::now();
  APLYPMT(ctx);
  const double posting = Seconds(start);
  const int32_t left = ctx.files.REC().Records();
  const int32_t waiting = ctx.files.PAY().Records();
  std::printf("posted %d payments against %d items: %.2f s (%.1f us a payment); "
              "%d items and %d payments left\n",
              payments, items, posting, posting * 1e6 / std::max(payments, 1), left, waiting);

  // The inquiry: type the number, Enter, and leave the list with Esc.
  constexpr int kInquiries = 200;
  size_t listed = 0;
  f.fake.keyboard.on_key = [&](int key) {
    if (key == kKeyEsc) listed += ctx.locals.Get<SglactablLocals>().LIST.size();
  };
  start = Clock::now();
  for (int i = 0; i < kInquiries; ++i) {
    ctx.ACCOUNT_NUMBER.Clear();
    f.fake.keyboard.Type(CustomerNumber(pick(0, customers - 1)));
    f.fake.keyboard.Push({kKeyEnter, kKeyEsc});
    SNGLACCT(ctx);
  }
  const double inquiry = Seconds(start) / kInquiries;
  std::printf("single-account inquiry on a file of %d items: %.3f ms an inquiry "
              "(%.1f items listed on average)\n",
              left, inquiry * 1e3, static_cast<double>(listed) / kInquiries);

  // For comparison: one pass over the whole file, as a list built by
  // scanning every record would need.
  start = Clock::now();
  RecordFile& rec = ctx.files.REC();
  int read = 0;
  rec.SetRecordOrder();
  for (rec.Next(); ctx.files.ErrorCode() == 0; rec.Next()) ++read;
  std::printf("one pass over all %d items in record order: %.3f s\n", read, Seconds(start));
  return f.fake.keyboard.overrun() == 0 ? 0 : 1;
}

}  // namespace
}  // namespace tolva

int main(int argc, char** argv) {
  int items = 1000000, payments = 100000;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--smoke")) {
      items = 10000;
      payments = 1000;
    } else if (!std::strcmp(argv[i], "--items") && i + 1 < argc) {
      items = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--payments") && i + 1 < argc) {
      payments = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: %s [--smoke] [--items N] [--payments M]\n", argv[0]);
      return 2;
    }
  }
  return tolva::Run(items, payments);
}
