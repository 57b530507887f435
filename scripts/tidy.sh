#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# clang-tidy (checks in .clang-tidy, every warning an error) over the program's own sources
# (app/, canvas/, files/, signal/, spectrum/, timeplot/, tools/, fuzz/ and the headers they include),
# with the compile commands of the build in DIR (default build/, configured here if needed).
# Tests and benchmarks are left out to keep the run short. Runs on all cores. A source that
# passed before with the same bytes, headers, flags, checks and clang-tidy is not checked again
# (scripts/tidy_cache.py keeps the record).
#   bash scripts/tidy.sh [DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
# The build writes the compile commands, the moc files some sources include and the record of
# the headers each source includes.
[ -f "$dir/compile_commands.json" ] || bash scripts/build.sh "$dir"
root=$(pwd)
echo "== clang-tidy over our sources"
mapfile -t pending < <(python3 scripts/tidy_cache.py pending "$dir" \
  "^$root/(app|canvas|files|signal|spectrum|timeplot|tools|fuzz)/.*\.cpp$")
if [ ${#pending[@]} -eq 0 ]; then
  echo "clang-tidy: every source passed before, unchanged"
  exit 0
fi
# run-clang-tidy takes regular expressions: each file's path, matched whole.
patterns=()
for file in "${pending[@]}"; do patterns+=("^$(printf '%s' "$file" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$"); done
run-clang-tidy -p "$dir" -j "$(nproc)" -quiet "${patterns[@]}" >"$dir/clang-tidy.log" 2>&1 || {
  grep -E 'error:|warning:' "$dir/clang-tidy.log" | sort -u || tail -n 40 "$dir/clang-tidy.log"
  echo "clang-tidy: FAILED (full output in $dir/clang-tidy.log)"
  exit 1
}
python3 scripts/tidy_cache.py passed "$dir" "${pending[@]}"
echo "clang-tidy: no findings in $(grep -c '^clang-tidy' "$dir/clang-tidy.log" || true) files"
