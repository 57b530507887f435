#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs COMMAND with every core kept busy beside it, as on a machine shared with other builds: one
# endless loop per core at the command's own priority, ended when the command ends. Exits with
# the command's status. The test command runs the window tests this way once, so a test that
# waits for a fixed time instead of for its event fails here and not on a busy CI machine.
#   bash scripts/busy.sh COMMAND [ARGUMENT...]
set -euo pipefail
hogs=()
stop_hogs() { [ ${#hogs[@]} -eq 0 ] || kill "${hogs[@]}" 2>/dev/null || true; }
trap stop_hogs EXIT
for _ in $(seq "$(nproc)"); do
  bash -c 'while :; do :; done' &
  hogs+=($!)
done
status=0
"$@" || status=$?
exit $status
