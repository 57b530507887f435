#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# strip for the Debian package, as Debian strips programs: the symbols and debug information,
# and the .comment and .note sections that nothing reads at run time.
exec strip --remove-section=.comment --remove-section=.note "$@"
