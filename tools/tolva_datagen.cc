// tolva_datagen: writes realistic record files of a given size.
//
//   tolva_datagen --items N [--seed S] --dir D      the five files in D
//   tolva_datagen --dir D --ledger FILE             D's files as a ledger journal
//
// Both may be given at once: the files are written first. The same N and S
// give the same files on every machine.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/datagen.h"

namespace {

int Usage(const char* me) {
  std::fprintf(stderr,
               "usage: %s --items N [--seed S] --dir D [--ledger FILE]\n"
               "       %s --dir D --ledger FILE\n",
               me, me);
  return 2;
}

double SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
  tolva::datagen::Options o;
  std::string ledger;
  bool generate = false;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (!std::strcmp(argv[i], "--items") && has_value) {
      char* end = nullptr;
      o.items = std::strtoll(argv[++i], &end, 10);
      if (*end != '\0' || o.items < 1) return Usage(argv[0]);
      generate = true;
    } else if (!std::strcmp(argv[i], "--seed") && has_value) {
      o.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--dir") && has_value) {
      o.dir = argv[++i];
    } else if (!std::strcmp(argv[i], "--ledger") && has_value) {
      ledger = argv[++i];
    } else {
      return Usage(argv[0]);
    }
  }
  if (o.dir.empty() || (!generate && ledger.empty())) return Usage(argv[0]);
  std::string error;
  if (generate) {
    const auto start = std::chrono::steady_clock::now();
    tolva::datagen::Counts c;
    if (!tolva::datagen::Generate(o, &c, &error)) {
      std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
      return 1;
    }
    std::printf("%lld customers, %lld open items (%lld credits), %lld payment entries, "
                "%d descriptions, %d formats in %s: %.2f s\n",
                static_cast<long long>(c.customers), static_cast<long long>(c.items),
                static_cast<long long>(c.credits), static_cast<long long>(c.payments),
                c.descriptions, c.formats, o.dir.c_str(), SecondsSince(start));
  }
  if (!ledger.empty()) {
    const auto start = std::chrono::steady_clock::now();
    const int64_t n = tolva::datagen::WriteLedgerJournal(o.dir, ledger, &error);
    if (n < 0) {
      std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
      return 1;
    }
    std::printf("%lld transactions written to %s: %.2f s\n", static_cast<long long>(n),
                ledger.c_str(), SecondsSince(start));
  }
  return 0;
}
