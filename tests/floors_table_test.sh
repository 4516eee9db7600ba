#!/usr/bin/env bash
# The README's floors table is the one scripts/floors_table.sh prints from
# cmake/floors.txt, row for row.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
table="$(bash "$here/scripts/floors_table.sh")" || exit 1
shown="$(awk '/^\| floor \| folder \|/ { on = 1 } on && !/^\|/ { exit } on' "$here/README.md")"
if [ "$table" != "$shown" ]; then
  echo "README.md's floors table differs from cmake/floors.txt; put in the output of"
  echo "scripts/floors_table.sh:"
  diff <(echo "$shown") <(echo "$table")
  exit 1
fi
