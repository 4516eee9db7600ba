#!/usr/bin/env bash
# The program starts without the PDF libraries: cairo, fontconfig and
# FreeType (and the X11 client libraries cairo brings) are loaded only with
# libtolva_pdf.so, when the first PDF is printed, so none of them may be a
# library the binary itself needs.
#
#   tests/startup_libraries_test.sh TOLVA_BINARY
set -uo pipefail
needed="$(readelf -d "$1" | awk '/\(NEEDED\)/ { gsub(/[][]/, "", $5); print $5 }')" || exit 1
[ -n "$needed" ] || { echo "no libraries read from $1"; exit 1; }
bad="$(grep -E '^lib(cairo|fontconfig|freetype|X11|xcb|png)' <<<"$needed")"
if [ -n "$bad" ]; then
  echo "$1 needs at start what only PDF printing uses:"; echo "$bad"; exit 1
fi
