#!/usr/bin/env bash
# Builds TOL-VA and starts it in the current directory (where the data
# files are kept).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$here/scripts/deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVA_BENCH=OFF >/dev/null
cmake --build "$here/build" --target tolva -j"$(nproc)" >/dev/null
exec "$here/build/tolva" "$@"
