#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The GUI monkey (tests/app/form/gui_monkey.cpp) on the real window of the build in DIR (default
# build-asan/, the sanitizer build), offscreen: EVENTS seeded random events (default 5000)
# with seed SEED (default 1). Exits non-zero on a broken invariant (the seed and the last
# events are printed) or a sanitizer report.
#   bash scripts/monkey.sh [DIR] [EVENTS] [SEED]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-asan}
events=${2:-5000}
seed=${3:-1}
cmake --build "$dir" --target gui_monkey >/dev/null
echo "== GUI monkey: $events events, seed $seed, in $dir"
QT_QPA_PLATFORM=offscreen "$dir/tests/app/gui_monkey" --events "$events" --seed "$seed"
