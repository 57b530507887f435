#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and runs every test: under the German locale and under C,
# the spectrum and window tests once under ThreadSanitizer, then everything once more (German)
# built with AddressSanitizer and UndefinedBehaviorSanitizer, each test program in one run.
# Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --test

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

bash scripts/build.sh build
run_tests build de_DE.UTF-8 C
bash scripts/check_package.sh build
bash scripts/tsan.sh

bash scripts/build.sh build-asan -DMIRAFELD_SANITIZE=ON -DMIRAFELD_TEST_PER_BINARY=ON
# Any sanitizer report fails the test it happens in, a leak in our code included
# (scripts/lsan.supp names the third-party caches that live until the process ends).
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
run_tests build-asan de_DE.UTF-8
bash scripts/monkey.sh build-asan
bash scripts/fuzz.sh build-fuzz
bash scripts/tidy.sh build
echo "All tests passed."
