#!/usr/bin/env bash
# The manual page, docs/tolva.1, kept in step with the program: it renders
# without a warning, says the version --version says, has a section for
# every command `tolva help` lists, and names in that section every option
# and every choice of a positional (the printouts) the command's help
# shows. Installed with `cmake --install`, it is where man finds it beside
# the program on the PATH.
# Usage: man_page_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build="$1"
src="$2"
page="$src/docs/tolva.1"
tolva="$build/tolva"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

warnings="$(groff -man -Tutf8 -ww -z "$page" 2>&1)"
[ -z "$warnings" ] || fail "groff warns: $warnings"
# Plain text, one line per paragraph, no hyphenation: what a search finds.
text="$(groff -man -Tutf8 -rHY=0 -rLL=400n -P-cbu "$page" 2>/dev/null)"

version="$("$tolva" --version)"
grep -q "^\.TH TOLVA 1 .*\"$version\"" "$page" || fail "the .TH line does not say \"$version\""

commands="$("$tolva" help | sed -n '/^Commands:/,$p' | awk 'NR > 1 && NF { print $1 }')"
[ -n "$commands" ] || fail "no commands in tolva help"
for command in $commands; do
  # The section: from its heading to the next command's.
  section="$(printf '%s\n' "$text" |
    awk -v c="$command" '/^   tolva / { on = ($2 == c) } on')"
  if [ -z "$section" ]; then
    fail "no section \"tolva $command\""
    continue
  fi
  [ "$command" = help ] && continue
  help="$("$tolva" help "$command")"
  options="$(printf '%s\n' "$help" | sed -n '/^Options:/,$p' | grep -oE '(^|[ ,])--?[a-zA-Z][a-z-]*' |
    sed 's/^[ ,]//' | sort -u | grep -vxE -- '-h|--help' || true)"
  choices="$(printf '%s\n' "$help" | grep -oE '\{[a-z,-]+\}' | tr -d '{}' | tr ',' '\n' || true)"
  for word in $options $choices; do
    grep -qE -- "(^|[^a-z-])$word([^a-z-]|$)" <<<"$section" ||
      fail "tolva $command: $word is not in its section of the manual page"
  done
done

# Installed beside the program, found by man through the PATH.
inst="$(mktemp -d)"
trap 'rm -rf "$inst"' EXIT
cmake --install "$build" --prefix "$inst" >/dev/null
[ -x "$inst/bin/tolva" ] || fail "cmake --install puts no bin/tolva"
[ -f "$inst/share/man/man1/tolva.1" ] || fail "cmake --install puts no share/man/man1/tolva.1"
[ -f "$inst/lib/tolva/libtolva_pdf.so" ] || fail "cmake --install puts no lib/tolva/libtolva_pdf.so"
if command -v man >/dev/null; then
  found="$(PATH="$inst/bin:$PATH" MANPATH= man -w tolva 2>/dev/null || true)"
  [ "$found" = "$inst/share/man/man1/tolva.1" ] || fail "man -w tolva finds '$found'"
fi

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "manual page: every command and option of the help, the version, installed where man finds it"
