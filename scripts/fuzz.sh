#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets of fuzz/ with clang (in build-fuzz/, or DIR) and runs each for
# SECONDS (default 20), starting from its seed corpus fuzz/corpus/NAME. New inputs go to a
# temporary folder, so the repository is not changed. Exits non-zero when a target finds an
# input that breaks a property or crashes it; the input is printed and kept as a crash file.
#   bash scripts/fuzz.sh [DIR] [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-fuzz}
seconds=${2:-20}

source scripts/compiler_cache.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${MIRAFELD_BUILD_TYPE:-RelWithDebInfo}" -DCMAKE_CXX_COMPILER=clang++ \
  -DMIRAFELD_FUZZ=ON "${compiler_launcher[@]}" >/dev/null
cmake --build "$dir" >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for target in "$dir"/fuzz/*_fuzz; do
  name=$(basename "$target" _fuzz)
  mkdir -p "$work/$name"
  log="$work/$name.log"
  echo "== fuzzing $name for $seconds s"
  if ASAN_OPTIONS=detect_leaks=1 "$target" -max_total_time="$seconds" -print_final_stats=1 \
       -artifact_prefix="$PWD/$dir/crash-$name-" "$work/$name" "fuzz/corpus/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "$name: $runs inputs, no property broken"
  else
    tail -n 40 "$log"
    echo "$name: FAILED (the input is kept in $dir/crash-$name-*)"
    status=1
  fi
done
exit $status
