#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: under the German locale and under C
# (the Qt tests there with every core kept busy), the spectrum and window tests once under
# ThreadSanitizer, then everything once more (German) built with AddressSanitizer and
# UndefinedBehaviorSanitizer, each test program in one run.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS=0
bash scripts/setup.sh --test
echo "-- setup took ${SECONDS} s"

export XDG_RUNTIME_DIR="$(mktemp -d)"
jobs=$(nproc)
# Optimised builds without debug information (see CMakeLists.txt), shared by the scripts below.
export MIRAFELD_BUILD_TYPE=Check

# run_tests DIR LANG...: ctest in DIR once under each locale.
run_tests() {
  local dir=$1
  shift
  for lang in "$@"; do
    echo "== tests in $dir under LANG=$lang"
    LANG=$lang LC_ALL=$lang ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
  done
}

# timed NAME COMMAND...: COMMAND, then how long it took.
timed() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  local took=$((SECONDS - start))
  printf -- '-- %s took %d:%02d\n' "$name" $((took / 60)) $((took % 60))
}

# The tests are built with the product's flags, so the package check's builds find every
# compile of the program in ccache.
source scripts/product_flags.sh
timed "build" bash scripts/build.sh build "${product_flags[@]}"
# clang-tidy needs only the build's compile commands and generated files: it runs beside the
# steps below at the lowest priority, on the processor time they leave (test programs waiting
# for their windows, the single-threaded monkey and fuzzers), and is waited for at the end.
tidy_log=$(mktemp)
setsid nice -n 19 bash -c 'bash scripts/tidy.sh build && echo "-- clang-tidy done after $SECONDS s"' \
  >"$tidy_log" 2>&1 &
tidy_pid=$!
trap 'kill -- -"$tidy_pid" 2>/dev/null || true' EXIT

# The C locale's run gives the tests that open windows both cores busy beside them, as on a CI
# machine shared with other work: none of them may depend on the machine being quiet.
c_tests_busy() {
  LANG=C LC_ALL=C ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300 -LE qt
  echo "== tests in build under LANG=C, the Qt tests with every core busy"
  LANG=C LC_ALL=C bash scripts/busy.sh ctest --test-dir build --output-on-failure -j "$jobs" --timeout 300 -L qt
}
timed "tests (German)" run_tests build de_DE.UTF-8
timed "tests (C, Qt tests with every core busy)" c_tests_busy
timed "package check" bash scripts/check_package.sh build
timed "ThreadSanitizer" bash scripts/tsan.sh

timed "sanitizer build" bash scripts/build.sh build-asan -DMIRAFELD_SANITIZE=ON -DMIRAFELD_TEST_PER_BINARY=ON
# Any sanitizer report fails the test it happens in, a leak in our code included
# (scripts/lsan.supp names the third-party caches that live until the process ends).
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
timed "sanitizer tests" run_tests build-asan de_DE.UTF-8
timed "GUI monkey" bash scripts/monkey.sh build-asan
timed "fuzzing" bash scripts/fuzz.sh build-fuzz
tidy_status=0
waited=$SECONDS
wait "$tidy_pid" || tidy_status=$?
echo "-- waited $((SECONDS - waited)) s for clang-tidy"
cat "$tidy_log"
[ "$tidy_status" -eq 0 ]
echo "All tests passed after $((SECONDS / 60)):$(printf %02d $((SECONDS % 60)))."
