#!/usr/bin/env bash
# Runs the whole benchmark: installs what it needs (the build's packages and
# the peer tool `ledger`), builds the benchmark and the data generator,
# then generates the files at each size and prints the figures (the PDF
# printouts at every size too: about 5 min 20 s in all).
#
#   scripts/bench.sh                 10 thousand, 100 thousand, 1 million
#   scripts/bench.sh --smoke         2 thousand, everything once, no ledger
#   scripts/bench.sh --sizes 10000   any option of tolva_bench
#
# The figures go to standard output (and bench-results.txt in the build
# directory); progress goes to standard error. See docs/performance.md.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-bench"
bash "$here/scripts/deps.sh"
if ! command -v ledger >/dev/null 2>&1; then
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  echo "installing the peer tool: ledger" >&2
  export DEBIAN_FRONTEND=noninteractive
  if ! { "${sudo_cmd[@]}" apt-get update -qq && "${sudo_cmd[@]}" apt-get install -y -qq ledger; } \
      </dev/null >&2; then
    echo "ledger could not be installed: the peer comparison is left out" >&2
  fi
fi
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVA_BENCH=ON \
  -DTOLVA_SANITIZE=OFF >/dev/null
cmake --build "$build" --target tolva_bench tolva_datagen -j"$(nproc)" >/dev/null
cd "$build"
./bench/tolva_bench "$@" | tee bench-results.txt
