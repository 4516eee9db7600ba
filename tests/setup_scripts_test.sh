#!/usr/bin/env bash
# The set-up scripts (scripts/run.sh, scripts/test.sh) in fresh copies of
# this checkout, one after the other in both orders, and once more after
# build folders left configured the wrong way: each script must configure
# its folders with its own settings, build what it says and run what it
# promises (run.sh the program; test.sh both test runs and the benchmark
# smoke run), whatever ran before it.
#
# Configuring is real (cmake, a second or so a folder), so the settings are
# read back from each folder's CMakeCache.txt. Building, ctest, the program
# and the benchmark are stand-ins that write what they were asked to do into
# a log; a stand-in build makes the benchmark only where the folder's cache
# asks for it, as the real one does. Package checks answer "installed".
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stubs="$work/stubs"
mkdir -p "$stubs" "$work/data"
export SETUP_LOG="$work/log" REAL_CMAKE="$(command -v cmake)"

cat >"$stubs/cmake" <<'EOF'
#!/usr/bin/env bash
[ "${1:-}" = --build ] || exec "$REAL_CMAKE" "$@"
dir="$2"
shift 2
targets=()
while (($#)); do
  case "$1" in
    --target) shift; while (($#)) && [[ $1 != -* ]]; do targets+=("$1"); shift; done ;;
    *) shift ;;
  esac
done
echo "build ${dir##*/} ${targets[*]:-all}" >>"$SETUP_LOG"
if [ -n "${SETUP_BUILD_FAILS:-}" ]; then
  echo "stand-in compiler: error: the build went wrong" >&2
  exit 2
fi
make_stub() {
  mkdir -p "$(dirname "$dir/$1")"
  printf '#!/usr/bin/env bash\necho "ran %s in ${PWD##*/} $*" >>"$SETUP_LOG"\n' \
    "${dir##*/}/$1" >"$dir/$1"
  chmod +x "$dir/$1"
}
make_stub tolva
if [ -z "${targets[*]:-}" ] && grep -q '^TOLVA_BENCH:BOOL=ON$' "$dir/CMakeCache.txt"; then
  make_stub bench/tolva_bench
fi
EOF
printf '#!/usr/bin/env bash\necho "ctest in ${PWD##*/}" >>"$SETUP_LOG"\n' >"$stubs/ctest"
printf '#!/usr/bin/env bash\necho "install ok installed"\n' >"$stubs/dpkg-query"
chmod +x "$stubs"/*
export PATH="$stubs:$PATH"

failures=0
fail() {
  echo "FAIL ($step): $*" >&2
  failures=$((failures + 1))
}

fresh_clone() {
  clone="$work/clone-$1"
  mkdir -p "$clone"
  git -C "$src" ls-files -z -co --exclude-standard |
    (cd "$src" && tar --null -T - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$clone"
}

# expect_cache FOLDER NAME VALUE: the folder's configured setting.
expect_cache() {
  local got
  got="$(grep -E "^$2:[A-Z]+=" "$clone/$1/CMakeCache.txt" 2>/dev/null | cut -d= -f2- || true)"
  [ "$got" = "$3" ] || fail "$1: $2 is '$got', not '$3'"
}

expect_logged() {
  grep -qxF "$1" "$SETUP_LOG" || fail "not done: '$1'; the log: $(tr '\n' '|' <"$SETUP_LOG")"
}

run_script() {
  step="$1 in $(basename "$clone")"
  : >"$SETUP_LOG"
  case "$1" in
    run)
      (cd "$work/data" && bash "$clone/scripts/run.sh" --a-word) >/dev/null 2>"$work/err" ||
        fail "exit status $?: $(cat "$work/err")"
      grep -q "building TOL-VA in $clone/build-run" "$work/err" || fail "no word before the build"
      expect_logged "build build-run tolva"
      expect_logged "ran build-run/tolva in data --a-word"
      ;;
    test)
      bash "$clone/scripts/test.sh" >/dev/null 2>"$work/err" ||
        fail "exit status $?: $(cat "$work/err")"
      expect_logged "build build all"
      expect_logged "ctest in build"
      expect_logged "build build-asan all"
      expect_logged "ctest in build-asan"
      expect_logged "ran build/bench/tolva_bench in build --smoke"
      ;;
  esac
}

# What each script's folders hold after it ran, checked again after the
# other script, so neither undoes the other.
check_folders() {
  step="folders after $1 in $(basename "$clone")"
  case "$1" in
    run)
      expect_cache build-run CMAKE_BUILD_TYPE RelWithDebInfo
      expect_cache build-run TOLVA_SANITIZE OFF
      ;;
    test)
      expect_cache build CMAKE_BUILD_TYPE RelWithDebInfo
      expect_cache build TOLVA_BENCH ON
      expect_cache build TOLVA_SANITIZE OFF
      expect_cache build-asan CMAKE_BUILD_TYPE Debug
      expect_cache build-asan TOLVA_SANITIZE ON
      ;;
  esac
}

for order in "run test" "test run" "stale test run"; do
  fresh_clone "${order// /-}"
  done_so_far=()
  for script in $order; do
    if [ "$script" = stale ]; then
      # Each folder configured as the other script (or an older one) might
      # have left it.
      for f in build build-asan build-run; do
        "$REAL_CMAKE" -S "$clone" -B "$clone/$f" -DCMAKE_BUILD_TYPE=MinSizeRel \
          -DTOLVA_BENCH=OFF -DTOLVA_SANITIZE=$([ $f = build-asan ] && echo OFF || echo ON) \
          >/dev/null
      done
      continue
    fi
    run_script "$script"
    done_so_far+=("$script")
    for s in "${done_so_far[@]}"; do check_folders "$s"; done
  done
done

# A build that fails: run.sh shows the build's error and does not start
# anything.
step="run.sh with a failing build"
: >"$SETUP_LOG"
if (cd "$work/data" && SETUP_BUILD_FAILS=1 bash "$clone/scripts/run.sh") >/dev/null 2>"$work/err"; then
  fail "exit status 0"
fi
grep -q "stand-in compiler: error: the build went wrong" "$work/err" || fail "the error is hidden"
if grep -q "^ran " "$SETUP_LOG"; then fail "the program was started"; fi

# The README's list of packages is the one deps.sh installs.
step="the README's packages"
deps="$(sed -n '/^packages=(/,/)/p' "$src/scripts/deps.sh" | tr -d '()' | sed 's/packages=//' |
  tr -s ' \n' '\n' | grep . | sort)"
readme="$(awk '/`scripts\/deps.sh` installs:/ { on = 1; next }
  on && /^    / { print; seen = 1; next } on && seen { exit }' "$src/README.md" |
  tr -s ' ' '\n' | grep . | sort)"
[ -n "$deps" ] || fail "no packages read from scripts/deps.sh"
[ "$deps" = "$readme" ] ||
  fail "they differ: $(diff <(echo "$deps") <(echo "$readme") | grep '^[<>]' | tr '\n' ' ')"

if ((failures)); then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "set-up scripts: every build folder as its script promises, in every order"
