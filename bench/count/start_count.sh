#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Instructions a program executes from its start until its window is on the screen, counted by
# callgrind (repeatable on a busy machine, unlike times). Runs under a virtual X display with a
# session bus: without one, Qt forks to look for dbus-launch, which under valgrind stalls the
# start. The counts are dumped a few seconds after the window appears (the idle event loop adds
# little) and the program is then ended.
#
#   bench/count/start_count.sh PROGRAM OUT      (writes OUT.PID.1; callgrind_annotate reads it)
#
# Needs valgrind, xvfb-run, dbus-run-session and xwininfo. The window is found by the word
# MIRAFELD in its caption, as tests/app/start_probe finds it.
set -eu
if [ "${1:-}" != "--inside" ]; then
    [ $# -eq 2 ] || { echo "usage: $0 PROGRAM OUT" >&2; exit 2; }
    exec xvfb-run -a -s '-screen 0 1280x1024x24' dbus-run-session -- "$0" --inside "$1" "$2"
fi
program=$2
out=$3
valgrind --tool=callgrind --callgrind-out-file="$out.%p" "$program" >/dev/null 2>"$out.log" &
pid=$!
shown=no
for _ in $(seq 600); do
    # The caption is UTF-8; under the C locale xwininfo could not print it.
    if LC_ALL=C.UTF-8 xwininfo -root -children 2>/dev/null | grep -q MIRAFELD; then
        shown=yes
        break
    fi
    sleep 0.1
done
sleep 3
callgrind_control -d "$pid" >/dev/null 2>&1 || true
sleep 1
kill -9 "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ "$shown" = yes ] || { echo "no window within 60 s" >&2; exit 1; }
grep -h '^totals:' "$out.$pid".* | sed "s|^totals:|$program: instructions|"
