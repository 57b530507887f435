#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# clang-tidy (checks in .clang-tidy, every warning an error) over the program's own sources
# (app/, canvas/, files/, signal/, spectrum/, timeplot/, tools/, fuzz/ and the headers they include),
# with the compile commands of the build in DIR (default build/, configured here if needed).
# Tests and benchmarks are left out to keep the run short. Runs on all cores.
#   bash scripts/tidy.sh [DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
# The build writes the compile commands (and the moc files some sources include).
[ -f "$dir/compile_commands.json" ] || bash scripts/build.sh "$dir"
root=$(pwd)
echo "== clang-tidy over our sources"
run-clang-tidy -p "$dir" -j "$(nproc)" -quiet \
  "^$root/(app|canvas|files|signal|spectrum|timeplot|tools|fuzz)/.*\.cpp$" >"$dir/clang-tidy.log" 2>&1 || {
  grep -E 'error:|warning:' "$dir/clang-tidy.log" | sort -u || tail -n 40 "$dir/clang-tidy.log"
  echo "clang-tidy: FAILED (full output in $dir/clang-tidy.log)"
  exit 1
}
echo "clang-tidy: no findings in $(grep -c '^clang-tidy' "$dir/clang-tidy.log" || true) files"
