#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building and running need (not the test tools), builds the programs without
# tests and benchmarks (in build-run/), and starts the window; arguments go to mirafeld.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh build-run -DBUILD_TESTING=OFF
exec build-run/app/mirafeld "$@"
