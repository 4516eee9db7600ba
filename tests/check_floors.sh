#!/usr/bin/env bash
# Reads every #include "..." of the C++ sources under a source tree and fails
# on each one that runs against the floors, naming file and line.
#
#   tests/check_floors.sh [ROOT]     ROOT defaults to the tree holding tests/
#
# The floors are those of cmake/floors.txt beside this script (whatever ROOT
# is): a floor may include its own folder and every floor with a smaller
# number; a folder that is no floor (its "may use" a list) only the folders
# it lists, and no floor includes it; "all" includes everything, "none"
# nothing. Test sources (a name holding "test" or "fixture") may also include
# testing/ and context/: they build the program context to drive their
# floor, as the program does. A folder missing from the table has no place
# yet and fails: give it one there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
table="$here/cmake/floors.txt"
root="${1:-$here}"
cd "$root"

find . -mindepth 1 -type d \( -name 'build*' -o -name '.*' \) -prune -o \
       -type f \( -name '*.cc' -o -name '*.h' \) -print | sed 's|^\./||' | sort |
  xargs -r awk -v table="$table" '
function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
BEGIN {
  while ((getline line < table) > 0) {
    if (line ~ /^[ \t]*(#|$)/) continue
    split(line, f, "|")
    name = trim(f[1]); level[name] = trim(f[2]); uses[name] = trim(f[3])
  }
  close(table)
  bad = 0
}
function listed(folder, target,    words, i) {
  split(uses[folder], words, " ")
  for (i in words) if (words[i] == target) return 1
  return 0
}
function allowed(file, folder, target,    is_test) {
  if (!(folder in uses)) return folder "/ has no place in the floors"
  if (target == folder || uses[folder] == "all") return ""
  is_test = file ~ /[^\/]*(test|fixture)[^\/]*$/
  if (is_test && (target == "testing" || target == "context")) return ""
  if (uses[folder] == "none") return folder "/ includes nothing of the program"
  if (uses[folder] != "below") {
    if (listed(folder, target)) return ""
    return folder "/ includes only " uses[folder]
  }
  if (!(target in uses) || uses[target] != "below") return target "/ is not a floor below " folder "/"
  if (level[target] + 0 < level[folder] + 0) return ""
  return folder "/ (floor " level[folder] ") may not include " target "/ (floor " level[target] ")"
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
  inc = $0
  sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
  if (inc !~ /\//) next                      # beside the including file
  folder = FILENAME; sub(/\/.*$/, "", folder)
  if (FILENAME !~ /\//) folder = "."
  target = inc; sub(/\/.*$/, "", target)
  why = allowed(FILENAME, folder, target)
  if (why != "") { printf "%s:%d: #include \"%s\": %s\n", FILENAME, FNR, inc, why; bad = 1 }
}
END { exit bad }
' || exit 1
echo "includes keep to the floors"
