// The progress line as a person at a terminal sees it: nothing for a
// command done within a second, then a line that updates a few times a
// second however often the work reports, cleared at the end; nothing at
// all when stderr is not a terminal.
#include "commands/progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolva {
namespace {

using std::chrono::milliseconds;

class FakeTerminal : public ProgressTerminal {
 public:
  explicit FakeTerminal(bool terminal) : terminal_(terminal) {}
  bool IsTerminal() override { return terminal_; }
  void Write(std::string_view text) override { writes.emplace_back(text); }
  std::chrono::steady_clock::time_point Now() override { return now; }

  std::vector<std::string> writes;
  std::chrono::steady_clock::time_point now{};

 private:
  bool terminal_;
};

// The work reports every `every` for `length`, one record at a time.
struct WorkRun {
  const char* what;
  bool terminal;
  milliseconds every;
  milliseconds length;
  int64_t total;
};

std::vector<std::string> Drive(const WorkRun& run) {
  FakeTerminal term(run.terminal);
  {
    Progress progress("export", "records", term);
    int64_t done = 0;
    for (milliseconds t{0}; t <= run.length; t += run.every) {
      term.now = std::chrono::steady_clock::time_point{} + t;
      progress.Update(++done, run.total);
    }
  }
  return term.writes;
}

TEST(Progress, ShortCommandsAndPipesShowNothing) {
  const WorkRun runs[] = {
      {"done within the second", true, milliseconds{1}, milliseconds{999}, 1000},
      {"one report only, at the start", true, milliseconds{2000}, milliseconds{0}, 1},
      {"stderr a pipe, a long run", false, milliseconds{1}, milliseconds{5000}, 5001},
  };
  for (const WorkRun& run : runs) EXPECT_EQ(Drive(run), std::vector<std::string>{}) << run.what;
}

TEST(Progress, ALongCommandRedrawsAFewTimesASecondThenClears) {
  // A report every millisecond for three seconds: the first line after one
  // second, then one each quarter second, and the clearing.
  const std::vector<std::string> writes =
      Drive({"long", true, milliseconds{1}, milliseconds{3000}, 3001});
  ASSERT_EQ(writes.size(), 10u);
  EXPECT_EQ(writes.front(), "\rexport: 1001 of 3001 records (33%)\033[K");
  EXPECT_EQ(writes[1], "\rexport: 1251 of 3001 records (41%)\033[K");
  EXPECT_EQ(writes[8], "\rexport: 3001 of 3001 records (100%)\033[K");
  EXPECT_EQ(writes.back(), "\r\033[K");
}

TEST(Progress, WithoutATotalTheCountAlone) {
  const std::vector<std::string> writes =
      Drive({"no total", true, milliseconds{500}, milliseconds{1000}, 0});
  EXPECT_EQ(writes, (std::vector<std::string>{"\rexport: 3 records\033[K", "\r\033[K"}));
}

}  // namespace
}  // namespace tolva
