// A random-keystroke run of the real program: batches of random keys (every
// key the program knows, weighted towards the ones screens use, plus typed
// numbers, dates, amounts and words, and raw bytes), each start beginning
// on a random menu path. After each batch the run waits for the screen to
// settle and checks that the program still answers: a probe (Ctrl-], which
// leaves any screen at once, or ends the program from the main menu) must
// change the screen or end the program within a bound. A program that ended
// must have ended with status 0; it is then started again.
//
// A run is fixed by its seed and its number of batches (key timing aside),
// so a failing run can be repeated as a test of its own.
#pragma once

#include <set>
#include <string>

namespace tolva::e2e {

struct FuzzLimits {
  unsigned seed = 1;
  int max_batches = 1 << 30;
  double seconds = 30;  // the run also stops after this long
};

struct FuzzOutcome {
  long keys_sent = 0;
  int batches = 0;
  int starts = 0;
  std::set<std::string> screens;  // the window titles seen
  std::string failure;            // empty when the program held up
};

// Runs the program in `dir` (already holding its files) until the limits
// are reached or it fails; leaves it ended.
FuzzOutcome RunRandomKeys(const std::string& dir, const FuzzLimits& limits);

// The known window titles that are on `screen` (a capture), each as a
// whole box segment.
std::set<std::string> TitlesOn(const std::string& screen);

}  // namespace tolva::e2e
