// Start-up to the title screen, and the single-account inquiry.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "accounts/single_account.h"
#include "bench/tolva_bench.h"
#include "context/context.h"
#include "menus/menus.h"
#include "platform/key_codes.h"
#include "testing/fake_platform.h"
#include "tools/datagen.h"

namespace tolva::bench {

// From nothing to the title screen waiting for its first key: the context,
// the seven files opened, the main menu and the title window drawn. The
// script then runs out, which leaves the title and the menu.
int StartupJob(const JobArgs& a) {
  const Clock::time_point start = Clock::now();
  testing::FakePlatform fake(datagen::Today());
  double first_key_us = -1;
  int calls = 0;
  fake.keyboard.on_key = [&](int) {
    if (calls++ == 0) first_key_us = MicrosBetween(start, Clock::now());
    if (calls > 20) std::_Exit(3);  // the program did not leave: never hang
  };
  Context ctx(fake.platform, a.dir);
  const int status = TOLVA(ctx);
  if (status != 0 || first_key_us < 0) {
    std::fprintf(stderr, "start-up: status %d, no key asked for\n", status);
    return 1;
  }
  Emit("startup_us", first_key_us);
  EmitPeakMemory();
  return 0;
}

// SNGLACCT for customers spread over the file: the number typed, Enter
// (the customer's entries are collected and the first page drawn), Esc.
// Timed from Enter to the list's first key wait; the list's size shows that
// it holds that customer's entries and nothing more.
int InquiryJob(const JobArgs& a) {
  testing::FakePlatform fake(datagen::Today());
  Context ctx(fake.platform, a.dir);
  OpenFiles(ctx);
  ctx.screen.BlankScreen();
  const int64_t customers = datagen::CustomerCount(a.items);
  std::vector<double> build_us;
  double entries = 0, list_bytes = 0;
  Clock::time_point entered;
  for (int i = 0; i < a.reps; ++i) {
    const int64_t c = static_cast<int64_t>((i + 0.5) / a.reps * static_cast<double>(customers));
    ctx.ACCOUNT_NUMBER.Clear();
    fake.keyboard.Type(datagen::CustomerNumber(c, customers));
    fake.keyboard.Push({kKeyEnter, kKeyEsc});
    fake.keyboard.on_key = [&](int key) {
      if (key == kKeyEnter) {
        entered = Clock::now();
      } else if (key == kKeyEsc) {
        build_us.push_back(MicrosBetween(entered, Clock::now()));
        const auto& list = ctx.locals.Get<SglactablLocals>().LIST;
        entries += static_cast<double>(list.size());
        list_bytes = std::max(list_bytes, static_cast<double>(list.capacity() *
                                                              sizeof(SglactablEntry)));
      }
    };
    SNGLACCT(ctx);
  }
  if (fake.keyboard.overrun() != 0 || fake.keyboard.pending() != 0 ||
      build_us.size() != static_cast<size_t>(a.reps)) {
    std::fprintf(stderr, "inquiry: the key script did not run as planned\n");
    return 1;
  }
  EmitSamples("inquiry", build_us);
  Emit("entries", entries / a.reps);
  Emit("list_bytes", list_bytes);
  EmitPeakMemory();
  return 0;
}

}  // namespace tolva::bench
