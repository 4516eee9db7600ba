// tolva_datagen: writes realistic record files of a given size.
//
//   tolva_datagen --items N [--seed S] --dir D      the five files in D
//
// The same N and S give the same files on every machine. Their journal for
// a ledger program is `tolva -C D export --ledger`.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/datagen.h"

namespace {

int Usage(const char* me) {
  std::fprintf(stderr,
               "usage: %s --items N [--seed S] --dir D\n", me);
  return 2;
}

double SecondsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
  tolva::datagen::Options o;
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (!std::strcmp(argv[i], "--items") && has_value) {
      char* end = nullptr;
      o.items = std::strtoll(argv[++i], &end, 10);
      if (*end != '\0' || o.items < 1) return Usage(argv[0]);
    } else if (!std::strcmp(argv[i], "--seed") && has_value) {
      o.seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--dir") && has_value) {
      o.dir = argv[++i];
    } else {
      return Usage(argv[0]);
    }
  }
  if (o.dir.empty() || o.items < 1) return Usage(argv[0]);
  std::string error;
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
  return 0;
}
