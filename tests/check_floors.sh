#!/usr/bin/env bash
# Reads every #include "..." of the C++ sources under a source tree and fails
# on each one that runs against the floors, naming file and line.
#
#   tests/check_floors.sh [ROOT]     ROOT defaults to the tree holding tests/
#
# The floors, lowest first; a floor may include its own folder and every
# floor below it, never one at its own level or above:
#
#   0 base/         plain value types
#   1 platform/     device interfaces and the code behind them
#   2 data/ screen/ the record files; the screen services (not each other)
#   3 context/      the program context and the record-field references
#   4 maintenance/  5 reports/  6 accounts/  7 menus/
#   9 app/ commands/  the program, its command entry and its command line:
#                     one floor, whose two folders may include each other
#
# The real terminal (platform/terminal*.h, terminfo*.h, real_platform.h) is
# plugged in only at the top: app/ and commands/ include it, no floor below.
#
# Test sources inside a floor (a name holding "test" or "fixture") may also
# include testing/ and context/: they build the program context to drive
# their floor, as the program does.
#
# Folders outside the floors:
#   testing/  test doubles and fixtures: base, platform, data, screen, context
#   tools/    the data generator: base, platform, data (its tests also
#             testing/, for a scratch folder)
#   tests/, bench/  everything
#   cmake/    nothing of the program
# A folder that is in none of these has no place yet and fails: give it one
# here.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
cd "$root"

find . -mindepth 1 -type d \( -name 'build*' -o -name '.*' \) -prune -o \
       -type f \( -name '*.cc' -o -name '*.h' \) -print | sed 's|^\./||' | sort |
  xargs -r awk '
BEGIN {
  split("base:0 platform:1 data:2 screen:2 context:3 maintenance:4 reports:5 " \
        "accounts:6 menus:7 app:9 commands:9", pairs, " ")
  for (i in pairs) { split(pairs[i], p, ":"); level[p[1]] = p[2] }
  outside["testing"] = "base platform data screen context testing"
  outside["tools"] = "base platform data tools"
  outside["cmake"] = "cmake"
  bad = 0
}
function allowed(file, folder, target, inc,    is_test, words, i) {
  if (folder == "tests" || folder == "bench") return ""
  is_test = file ~ /[^\/]*(test|fixture)[^\/]*$/
  if (folder == "tools" && is_test && target == "testing") return ""
  if (folder in outside) {
    split(outside[folder], words, " ")
    for (i in words) if (words[i] == target) return ""
    return folder "/ includes only " outside[folder]
  }
  if (!(folder in level)) return folder "/ has no place in the floors"
  if (target == folder) return ""
  if (inc ~ /^platform\/(terminal|terminfo|real_platform)/ && level[folder] < 9)
    return "the real terminal is plugged in only by app/ and commands/"
  if (is_test && (target == "testing" || target == "context")) return ""
  if ((target in level) && level[folder] == 9 && level[target] == 9) return ""
  if (!(target in level)) return target "/ is not a floor below " folder "/"
  if (level[target] < level[folder]) return ""
  return folder "/ (floor " level[folder] ") may not include " target "/ (floor " level[target] ")"
}
/^[ \t]*#[ \t]*include[ \t]*"/ {
  inc = $0
  sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
  if (inc !~ /\//) next                      # beside the including file
  folder = FILENAME; sub(/\/.*$/, "", folder)
  if (FILENAME !~ /\//) folder = "."
  target = inc; sub(/\/.*$/, "", target)
  why = allowed(FILENAME, folder, target, inc)
  if (why != "") { printf "%s:%d: #include \"%s\": %s\n", FILENAME, FNR, inc, why; bad = 1 }
}
END { exit bad }
' || exit 1
echo "includes keep to the floors"
