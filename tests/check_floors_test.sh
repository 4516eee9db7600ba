#!/usr/bin/env bash
# The include check run over a small tree with faults planted: it must fail,
# name each planted include by file and line, and pass every allowed one.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$(bash "$here/check_floors.sh" "$here/floors_fixture")"
status=$?
fail=0
if [ "$status" -eq 0 ]; then echo "the check passed a tree with planted faults"; fail=1; fi
# Every planted fault, and only those.
expected=(
  "data/store.cc:2:"          # data/ and screen/ share a floor
  "screen/cells.cc:2:"        # the context is above the screen
  "screen/cells_test.cc:3:"   # a test may add testing/ and context/, not the menus
  "maintenance/forms.cc:3:"   # upward, written loosely
  "menus/menu.cc:2:"          # the real terminal below the top
  "commands/run.cc:2:"        # tests/ is no floor to build on
  "commands/run.cc:3:"        # main is above the command line, not beside it
  "commands/run.cc:4:"        # the commands need no terminal: they share its floor
  "tools/gen.cc:2:"           # tools/ keeps to base, platform, data
  "testing/builders.h:2:"     # test support never reaches the procedures
  "stray/x.h:1:"              # a folder with no place
)
for where in "${expected[@]}"; do
  grep -q "^$where" <<<"$out" || { echo "not named: $where"; fail=1; }
done
named="$(grep -c . <<<"$out")"
if [ "$named" -ne "${#expected[@]}" ]; then
  echo "named $named includes, planted ${#expected[@]}:"; echo "$out"; fail=1
fi
exit "$fail"
