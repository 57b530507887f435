#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and running need (not the test tools), builds the programs without
# tests and benchmarks (in build-run/), and starts the window; arguments go to mirafeld.
# Once build-run/ is configured, a start only brings it up to date: configuring again would take
# the compiler launcher of the moment (ccache installed since), which changes every compile
# command and rebuilds everything. ninja configures again by itself when a CMakeLists.txt
# changed, keeping the settings. Only a launcher that is gone (ccache removed) is configured
# anew. Remove build-run/ to start afresh.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
launcher=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' build-run/CMakeCache.txt 2>/dev/null || true)
if [ -f build-run/build.ninja ] && { [[ "$launcher" != *ccache* ]] || command -v ccache >/dev/null; }; then
  # ccache's settings for the compiles, as the build scripts give them.
  source scripts/compiler_cache.sh
  cmake --build build-run
else
  bash scripts/build.sh build-run -DBUILD_TESTING=OFF
fi
exec build-run/app/mirafeld "$@"
