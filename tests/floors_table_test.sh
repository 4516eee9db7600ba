#!/usr/bin/env bash
# The floors tables of the README and of docs/architecture.md are the one
# scripts/floors_table.sh prints from cmake/floors.txt, row for row.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
table="$(bash "$here/scripts/floors_table.sh")" || exit 1
fail=0
for doc in README.md docs/architecture.md; do
  shown="$(awk '/^\| floor \| folder \|/ { on = 1 } on && !/^\|/ { exit } on' "$here/$doc")"
  if [ "$table" != "$shown" ]; then
    echo "$doc's floors table differs from cmake/floors.txt; put in the output of"
    echo "scripts/floors_table.sh:"
    diff <(echo "$shown") <(echo "$table")
    fail=1
  fi
done
exit "$fail"
