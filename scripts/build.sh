#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds into DIR (default build/); extra arguments go to cmake. The build type is
# MIRAFELD_BUILD_TYPE (default RelWithDebInfo; the test command builds Check, without -g).
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
shift || true
source scripts/compiler_cache.sh
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${MIRAFELD_BUILD_TYPE:-RelWithDebInfo}" "${compiler_launcher[@]}" "$@" >/dev/null
cmake --build "$dir"
