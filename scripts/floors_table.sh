#!/usr/bin/env bash
# Prints the floors table of the README ("Layout of the source") and of
# docs/architecture.md from cmake/floors.txt, where the floors are said
# once. After a change to the floors, put its output into both in place of
# the old table; the test FloorsTable.DocsAgree fails until they are equal.
#
#   scripts/floors_table.sh [FLOORS.TXT]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
awk -F'|' '
function trim(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return s }
function folders(list,    words, n, i, out) {
  n = split(list, words, " ")
  for (i = 1; i <= n; i++) out = out (i > 1 ? ", " : "") "`" words[i] "/`"
  return out
}
/^[ \t]*(#|$)/ { next }
{
  n++
  name[n] = trim($1); floor[n] = trim($2); uses[n] = trim($3); holds[n] = trim($4)
}
END {
  print "| floor | folder | what it holds | may use |"
  print "|---|---|---|---|"
  for (i = 1; i <= n; i++) {
    if (uses[i] == "below") {
      # The floors just under this one, then "and below".
      top = -1; under = ""
      for (j = 1; j <= n; j++)
        if (uses[j] == "below" && floor[j] + 0 < floor[i] + 0 && floor[j] + 0 > top) top = floor[j] + 0
      for (j = 1; j <= n; j++)
        if (uses[j] == "below" && floor[j] + 0 == top) under = under (under == "" ? "" : " ") name[j]
      may = top < 0 ? "nothing of ours" : folders(under) (top > 0 ? " and below" : "")
    } else if (uses[i] == "all") may = "everything"
    else if (uses[i] == "none") may = "nothing of the program"
    else may = folders(uses[i]) " (no floor: nothing of the program uses it)"
    printf "| %s | `%s/` | %s | %s |\n", floor[i], name[i], holds[i], may
  }
}' "${1:-$here/cmake/floors.txt}"
