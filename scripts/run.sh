#!/usr/bin/env bash
# Builds TOL-VA and starts it in the current directory (where the data
# files are kept). The build has a folder of its own, build-run/, with every
# setting it depends on given here, so that it is the same whatever else was
# built in this checkout before (and leaves those builds alone).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-run"
bash "$here/scripts/deps.sh"
echo "run.sh: building TOL-VA in $build (the first build takes a few minutes)" >&2
# Configuring says little worth reading unless it fails.
if ! out="$(cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
              -DTOLVA_BENCH=OFF -DTOLVA_SANITIZE=OFF 2>&1)"; then
  printf '%s\n' "$out" >&2
  echo "run.sh: the build could not be configured (see above)" >&2
  exit 1
fi
# The build's own progress lines and errors, on the terminal.
if ! cmake --build "$build" --target tolva -j"$(nproc)" >&2; then
  echo "run.sh: the build failed (see above)" >&2
  exit 1
fi
exec "$build/tolva" "$@"
