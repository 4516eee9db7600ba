// Random keys for the random-keystroke run: every key the program knows,
// weighted towards the ones screens use, typed text an operator might enter
// (customer numbers, amounts, dates, words, some too long or malformed) and
// raw bytes no key name gives. The same seed gives the same keys.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace tolva::e2e {

// Key names as tmux knows them ("Enter", "C-]", "M-x"), and raw bytes
// written "hex:1b5b41".
using KeyBatch = std::vector<std::string>;

class KeyGen {
 public:
  explicit KeyGen(unsigned seed) : rng_(seed) {}

  // A number in lo..hi from the same sequence.
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // At least `n` keys (typed text counts one key per character).
  KeyBatch Next(int n);

 private:
  void Add(KeyBatch* out);
  void AddToken(KeyBatch* out);
  void AddRaw(KeyBatch* out);
  void Type(KeyBatch* out, const std::string& text);
  std::string Digits(int lo, int hi);

  std::mt19937 rng_;
};

// Sends the batch in order: names in as few send-keys calls as can be,
// raw bytes as they are.
void SendBatch(TmuxSession& tmux, const KeyBatch& batch);

}  // namespace tolva::e2e
