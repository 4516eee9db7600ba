// Per-keystroke cost of CHGES and CHGACCT on the virtual console, driven by
// the scripted keyboard. A key's cost is the time from the moment the table
// takes it (NextKey) to the moment the table asks for the next one.
//
// The script works in blocks spread over the file: the locator jumps to a
// random place (not timed), then one kind of key is pressed many times
// where it does its whole work: Down with the bar on the last line scrolls
// one line, Up on line 1 scrolls back one, PgDn and PgUp turn a page, and
// Ctrl-PgDn and Ctrl-PgUp go to the ends in turn. Locator characters are
// typed one at a time, as an operator types, so each one searches.
#include <cstdio>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "app/idle_keyboard.h"
#include "base/day_number.h"
#include "bench/tolva_bench.h"
#include "bench/tolva_bench_saves.h"
#include "context/context.h"
#include "maintenance/maintenance.h"
#include "platform/key_codes.h"
#include "testing/fake_platform.h"
#include "tools/datagen.h"

namespace tolva::bench {
namespace {

enum Kind { kDown, kUp, kPgDn, kPgUp, kCtrlPgDn, kCtrlPgUp, kLocator, kKinds, kSetup = -1 };
constexpr const char* kKindNames[kKinds] = {"down_last_line", "up_first_line", "pgdn", "pgup",
                                            "ctrl_pgdn",      "ctrl_pgup",     "locator"};

// Nothing is ever typed ahead: the operator waits for the screen.
class SlowTypist : public testing::ScriptedKeyboard {
 public:
  int PeekKey() override { return 0; }
};

class TableScript {
 public:
  TableScript(bool by_account, int64_t items, int reps)
      : by_account_(by_account), items_(items), customers_(datagen::CustomerCount(items)),
        pick_(by_account ? 11 : 13) {
    const int block = static_cast<int>(std::min<int64_t>(50, std::max<int64_t>(items / 80, 1)));
    for (int done = 0; done < reps; done += block) {
      // Down on the last line: bar to line 18 first; Up on line 1: the
      // locator leaves the bar on line 1.
      Jump(0.05, 0.95);
      Keys(kKeyDown, 17, kSetup);
      Keys(kKeyDown, block, kDown);
      Jump(0.05, 0.95);
      Keys(kKeyUp, block, kUp);
      const double span = 18.0 * (block + 2) / static_cast<double>(items);
      Jump(0.02, 0.98 - span);
      Keys(kKeyPgDn, block, kPgDn);
      Jump(0.02 + span, 0.98);
      Keys(kKeyPgUp, block, kPgUp);
      for (int i = 0; i < block; ++i) {
        Keys(kKeyCtrlPgDn, 1, kCtrlPgDn);
        Keys(kKeyCtrlPgUp, 1, kCtrlPgUp);
      }
      for (int typed = 0; typed < block;) {
        const std::string text = Target(pick_.Between(0, 1));
        for (char c : text) Keys(static_cast<unsigned char>(c), 1, kLocator);
        typed += static_cast<int>(text.size());
        Keys(kKeyCtrlPgUp, 1, kSetup);  // empties the locator
      }
    }
    Keys(kKeyEsc, 1, kSetup);  // back through the placeholders: the table returns
  }

  void Load(testing::ScriptedKeyboard& k) const {
    for (int key : keys_) k.Push(key);
  }
  const std::vector<int>& kinds() const { return kinds_; }

 private:
  void Keys(int key, int n, int kind) {
    for (int i = 0; i < n; ++i) {
      keys_.push_back(key);
      kinds_.push_back(kind);
    }
  }
  // The locator text of the place at `fraction` of the file.
  std::string Target(double fraction) {
    if (by_account_) {
      const int64_t c = static_cast<int64_t>(fraction * static_cast<double>(customers_ - 1));
      return datagen::CustomerNumber(c, customers_);
    }
    const int32_t first = datagen::FirstItemDay(), last = datagen::LastItemDay();
    const CivilDate d = CivilFromDay(first + static_cast<int32_t>(fraction * (last - first)));
    char b[16];
    std::snprintf(b, sizeof b, "%02d/%02d/%02d", d.month, d.day, d.year % 100);
    return b;
  }
  void Jump(double lo, double hi) {
    for (char c : Target(pick_.Between(lo, std::max(lo, hi))))
      Keys(static_cast<unsigned char>(c), 1, kSetup);
  }

  bool by_account_;
  int64_t items_;
  int64_t customers_;
  Picker pick_;
  std::vector<int> keys_, kinds_;
};

}  // namespace

namespace {

// The keystrokes of the script over the files of `dir`; `idle`: through the
// keyboard of a console that shares its folder, which lets go of the read
// locks at each key wait. False when the script did not run as planned.
bool RunScript(const JobArgs& a, const std::string& dir, bool by_account, bool idle,
               std::vector<double> (&samples)[kKinds], double* open_us) {
  testing::FakePlatform fake(datagen::Today());
  SlowTypist keys;
  Context ctx(fake.platform, dir);
  IdleKeyboard shared(keys, ctx.files);
  fake.platform.keyboard = idle ? static_cast<Keyboard*>(&shared) : &keys;
  OpenFiles(ctx);
  ctx.screen.BlankScreen();

  const TableScript script(by_account, a.items, a.reps);
  script.Load(keys);
  size_t handed = 0;
  Clock::time_point last = Clock::now();
  const Clock::time_point start = last;
  keys.on_key = [&](int) {
    const Clock::time_point now = Clock::now();
    if (handed == 0) {
      *open_us = MicrosBetween(start, now);
    } else if (handed <= script.kinds().size()) {
      const int kind = script.kinds()[handed - 1];
      if (kind != kSetup) samples[kind].push_back(MicrosBetween(last, now));
    }
    ++handed;
    last = Clock::now();
  };
  if (by_account) {
    CHGACCT(ctx);
  } else {
    CHGES(ctx);
  }
  if (keys.overrun() != 0 || keys.pending() != 0) {
    std::fprintf(stderr, "%s: the key script did not run as planned (%zu keys left, %d extra)\n",
                 a.what.c_str(), keys.pending(), keys.overrun());
    return false;
  }
  return true;
}

}  // namespace

int TableJob(const JobArgs& a) {
  const bool by_account = a.what == "CHGACCT";
  if (!by_account && a.what != "CHGES") {
    std::fprintf(stderr, "no table %s\n", a.what.c_str());
    return 2;
  }
  if (a.job == "table-beside") {
    // In a copy of the files, through a console's keyboard: the script
    // alone, then beside a console saving charges in a loop.
    const std::string dir = a.work + "/table-beside";
    CopyFiles(a.dir, dir);
    std::vector<double> alone[kKinds], beside[kKinds];
    double open_us = 0;
    if (!RunScript(a, dir, by_account, true, alone, &open_us)) return 1;
    SaversBeside savers(dir, 1);
    if (!RunScript(a, dir, by_account, true, beside, &open_us)) return 1;
    Emit("beside_saves", static_cast<double>(savers.Stop()));
    for (int k = 0; k < kKinds; ++k) {
      EmitSamples(std::string("alone.") + kKindNames[k], alone[k]);
      EmitSamples(std::string("beside.") + kKindNames[k], beside[k]);
    }
    EmitPeakMemory();
    return 0;
  }
  std::vector<double> samples[kKinds];
  double open_us = 0;
  if (!RunScript(a, a.dir, by_account, false, samples, &open_us)) return 1;
  Emit("open_first_page_us", open_us);
  for (int k = 0; k < kKinds; ++k) EmitSamples(kKindNames[k], samples[k]);
  EmitPeakMemory();
  return 0;
}

}  // namespace tolva::bench
