#!/usr/bin/env bash
# Builds everything and runs every test: once in a normal build (build/),
# once under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/).
# Also builds the benchmarks in the normal build and runs them once at the
# smallest size so they cannot rot. Every setting each build depends on is
# given here, so a folder configured otherwise before (by hand, or by an
# older script) is put right.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/deps.sh"
jobs="$(nproc)"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVA_BENCH=ON \
  -DTOLVA_SANITIZE=OFF
cmake --build "$here/build" -j"$jobs"
(cd "$here/build" && ctest --output-on-failure -j"$jobs" --timeout 900)
cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DTOLVA_SANITIZE=ON \
  -DTOLVA_BENCH=OFF
cmake --build "$here/build-asan" -j"$jobs"
(cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$jobs" --timeout 900)
(cd "$here/build" && ./bench/tolva_bench --smoke)
