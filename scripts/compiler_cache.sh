# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the build scripts from the source folder: ccache as the compiler launcher where it
# is installed (setup.sh --test installs it), with paths taken relative to the source folder, so
# that the build folders of one run and a fresh clone in another folder share their compiles.
# The tests' precompiled header is used as ccache allows it. ccache counts the locale as part of
# a compile (it changes the compiler's messages), so the compiler runs in one locale whatever
# the caller's: check_package.sh runs under C.UTF-8, the test command's build/ under the user's,
# and the package builds still find build/'s compiles. Sets compiler_launcher (cmake arguments;
# without ccache they drop a launcher an earlier configuration kept, which would not run).
compiler_launcher=(-UCMAKE_CXX_COMPILER_LAUNCHER)
if command -v ccache >/dev/null; then
  compiler_launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;-u;LC_CTYPE;-u;LC_MESSAGES;LANG=C.UTF-8;LC_ALL=C.UTF-8;ccache")
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
