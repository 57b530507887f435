#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the spectrum and window tests with ThreadSanitizer (in build-tsan/, only those
# targets) and runs each once; any data race or lock-order report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=(spectrum_test grid_workers_test spectrum_diagrams_test first_picture_test form1_test point_drag_test)
source scripts/compiler_cache.sh
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE="${MIRAFELD_BUILD_TYPE:-RelWithDebInfo}" -DMIRAFELD_TSAN=ON \
  "${compiler_launcher[@]}" >/dev/null
cmake --build build-tsan --target "${targets[@]}"
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
for t in "${targets[@]}"; do
  binary=$(find build-tsan/tests -type f -name "$t" -perm -u+x | head -n 1)
  echo "== $t under ThreadSanitizer"
  # Some kernels randomise the address space more than ThreadSanitizer's fixed layout
  # allows; without randomisation it always starts.
  setarch "$(uname -m)" -R "$binary" --gtest_brief=1
done
