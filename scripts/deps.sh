#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, if missing.
set -euo pipefail
# ncurses-term: the direct-colour terminfo entries (xterm-direct ...) that the
# colour tests read. groff-base: the manual page's test renders it.
# libpq-dev: the files on a database server; postgresql: the tests start a
# server of their own with its programs. The README lists the same
# packages (tests/setup_scripts_test.sh compares).
packages=(g++ cmake make pkg-config libsqlite3-dev libncurses-dev googletest
          libgtest-dev libbenchmark-dev tmux sqlite3 ncurses-term
          libcairo2-dev libfontconfig-dev libfreetype-dev fonts-dejavu-core
          poppler-utils qpdf libcli11-dev nlohmann-json3-dev libcsv-dev groff-base
          libpq-dev postgresql)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}" </dev/null
fi
