// Per-keystroke cost of the charges-by-date table and of the single-account
// inquiry's list over large files.
//
// Fills RECVABLE.DAT with N charges through the record layer (one unit),
// then drives CHGES on the virtual console through a scripted keyboard and
// times each key from the moment it is handed out to the moment the table
// asks for the next one. Then the same for SGLACTABL over N charges of one
// customer (the locator keys left out: the list has none). Prints, per
// key and file size, the median and the 99th percentile in microseconds.
//
//   tolva_table_bench            10 000 and 1 000 000 records
//   tolva_table_bench N ...      the sizes given
//   tolva_table_bench --smoke    1 000 records, few keys (a run that
//                                only proves the benchmark still works)
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/day_number.h"
#include "accounts/accounts.h"
#include "context/context.h"
#include "maintenance/maintenance.h"
#include "platform/key_codes.h"
#include "testing/fake_platform.h"
#include "testing/scratch_dir.h"

namespace tolva {
namespace {

using Clock = std::chrono::steady_clock;

// Hands out the script and times the program's work on each key: from the
// key's hand-out to the next request. The operator types slowly, so no key
// is ever waiting (every locator character searches).
class TimingKeyboard : public testing::ScriptedKeyboard {
 public:
  struct Timed {
    int key;
    bool measured;
  };
  void Add(int key, bool measured) {
    Push(key);
    script_.push_back({key, measured});
  }
  int NextKey() override {
    const Clock::time_point now = Clock::now();
    if (handed_ > 0 && script_[handed_ - 1].measured) {
      const int key = script_[handed_ - 1].key;
      times_[Label(key)].push_back(std::chrono::duration<double, std::micro>(now - last_).count());
    }
    int key = ScriptedKeyboard::NextKey();
    ++handed_;
    last_ = Clock::now();
    return key;
  }
  int PeekKey() override { return 0; }
  const std::map<std::string, std::vector<double>>& times() const { return times_; }

 private:
  static std::string Label(int key) {
    switch (key) {
      case kKeyDown: return "Down on the last line";
      case kKeyUp: return "Up on line 1";
      case kKeyPgDn: return "PgDn";
      case kKeyPgUp: return "PgUp";
      case kKeyCtrlPgDn: return "Ctrl-PgDn";
      case kKeyCtrlPgUp: return "Ctrl-PgUp";
      default: return IsCharKey(key) ? "locator character" : "other";
    }
  }
  std::vector<Timed> script_;
  size_t handed_ = 0;
  Clock::time_point last_;
  std::map<std::string, std::vector<double>> times_;
};

// N charges on dates from 1 January 1990, about 80 a day for a million;
// spread over 9973 customers, or all for `one_customer` when it is given.
void Fill(Context& ctx, int n, const char* one_customer) {
  RecordFile& f = ctx.files.REC();
  const int32_t first = DayNumber(1990, 1, 1);
  const int days = DayNumber(2024, 12, 31) - first + 1;
  ctx.files.BeginUnit();
  for (int k = 0; k < n; ++k) {
    RecRecord& r = ctx.REC;
    r = RecRecord{};
    r.DATE = first + static_cast<int32_t>((static_cast<int64_t>(k) * 7919) % days);
    char text[32];
    std::snprintf(text, sizeof text, "C%04d", k % 9973);
    r.CUSNO = one_customer ? one_customer : text;
    std::snprintf(text, sizeof text, "CUSTOMER %d", k % 9973);
    r.ACCT = text;
    std::snprintf(text, sizeof text, "R%07d", k);
    r.REF = text;
    r.DESC = "SERVICE CALL";
    r.AMOUNT = (k % 10000) / 100.0 + 1;
    f.Add();
    if (ctx.files.ErrorCode() != 0) {
      std::fprintf(stderr, "add failed: %s\n", ctx.files.ErrorText().c_str());
      std::exit(1);
    }
  }
  ctx.files.CommitUnit();
}

// The script: each measured key is repeated `reps` times in a state where
// it does its whole work (the bar on the edge line, pages left to go).
void Script(TimingKeyboard& k, int reps, int records, bool locator) {
  auto setup = [&k](int key, int times = 1) {
    for (int i = 0; i < times; ++i) k.Add(key, false);
  };
  auto measure = [&k](int key, int times) {
    for (int i = 0; i < times; ++i) k.Add(key, true);
  };
  const int pages = std::max(1, records / 18 - 2);
  // Down on the last line: each scrolls by one record.
  setup(kKeyCtrlPgUp);
  setup(kKeyDown, 17);
  measure(kKeyDown, std::min(reps, records - 18));
  // Up on line 1: each scrolls back by one.
  setup(kKeyCtrlPgDn);
  setup(kKeyUp, 17);
  measure(kKeyUp, std::min(reps, records - 18));
  // PgDn from the first page, PgUp from the last.
  setup(kKeyCtrlPgUp);
  measure(kKeyPgDn, std::min(reps, pages));
  setup(kKeyCtrlPgDn);
  measure(kKeyPgUp, std::min(reps, pages));
  // Ctrl-PgDn and Ctrl-PgUp in turn.
  for (int i = 0; i < reps; ++i) {
    k.Add(kKeyCtrlPgDn, true);
    k.Add(kKeyCtrlPgUp, true);
  }
  // The locator: dates typed character by character, each one a search.
  for (int i = 0; locator && i < reps / 8; ++i) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", 1 + i % 12, 1 + i % 28, (90 + i) % 100);
    for (const char* c = date; *c; ++c) k.Add(static_cast<unsigned char>(*c), true);
    setup(kKeyCtrlPgUp);  // empties the locator
  }
  setup(kKeyCtrlEsc);
}

double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

// The procedure under test and how it is set up.
struct Subject {
  const char* title;
  void (*run)(Context&);
  const char* one_customer;  // all charges for this customer (nullptr: spread)
  bool locator;
};

constexpr Subject kSubjects[] = {
    {"CHGES", CHGES, nullptr, true},
    {"SGLACTABL", SGLACTABL, "C0001", false},
};

void Run(const Subject& subject, int records, int reps) {
  const testing::ScratchDir scratch;
  const std::string dir = scratch.path();
  {
    testing::FakePlatform fp(DayNumber(2026, 12, 22));
    TimingKeyboard keys;
    fp.platform.keyboard = &keys;
    Context ctx(fp.platform, dir);
    RecordFile& f = ctx.files.REC();
    f.Open();
    if (ctx.files.ErrorCode() == kErrFileNotFound) f.Create();
    const Clock::time_point t0 = Clock::now();
    Fill(ctx, records, subject.one_customer);
    const double fill_s = std::chrono::duration<double>(Clock::now() - t0).count();
    Script(keys, reps, records, subject.locator);
    ctx.screen.BlankScreen();
    if (subject.one_customer) ctx.ACCOUNT_NUMBER = subject.one_customer;
    subject.run(ctx);
    std::printf("\n%s, RECVABLE.DAT with %d records (filled in %.1f s, one unit)\n", subject.title,
                records, fill_s);
    std::printf("  %-24s %8s %12s %12s\n", "key", "count", "median us", "p99 us");
    for (const char* label : {"Down on the last line", "Up on line 1", "PgDn", "PgUp", "Ctrl-PgDn",
                              "Ctrl-PgUp", "locator character"}) {
      auto it = keys.times().find(label);
      if (it == keys.times().end() || it->second.empty()) continue;
      std::printf("  %-24s %8zu %12.1f %12.1f\n", label, it->second.size(),
                  Percentile(it->second, 0.5), Percentile(it->second, 0.99));
    }
    if (keys.overrun() != 0 || keys.pending() != 0) {
      std::fprintf(stderr, "the script did not run as planned\n");
      std::exit(1);
    }
  }
}

}  // namespace
}  // namespace tolva

int main(int argc, char** argv) {
  std::vector<int> sizes;
  int reps = 2000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--smoke") == 0) {
      sizes = {1000};
      reps = 40;
    } else {
      sizes.push_back(std::atoi(argv[i]));
    }
  }
  if (sizes.empty()) sizes = {10000, 1000000};
  for (int n : sizes) {
    if (n < 40) {
      std::fprintf(stderr, "a size of at least 40 records, please\n");
      return 2;
    }
    for (const tolva::Subject& subject : tolva::kSubjects) tolva::Run(subject, n, reps);
  }
  return 0;
}
