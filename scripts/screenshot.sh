#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes doc/window.png, the picture of the window at the top of README.md: the real program of
# a build (default build/) on a virtual X display, grabbed by the start-up probe of the tests
# and cut to the window. Needs xvfb-run and ImageMagick's convert.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# On a 1019 x 762 screen without a window manager the centred window sits at the origin:
# top = (762 - 28 - 734) / 2 = 0.
XDG_RUNTIME_DIR=$tmp xvfb-run -a -s '-screen 0 1019x762x24' \
  "$dir/tests/app/start_probe" "$dir/app/mirafeld" --shot "$tmp/screen.png" >/dev/null
mkdir -p doc
convert "$tmp/screen.png" -crop 1019x734+0+0 +repage -strip PNG24:doc/window.png
echo "doc/window.png"
