# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the build scripts from the source folder: ccache as the compiler launcher where it
# is installed (setup.sh --test installs it), with paths taken relative to the source folder, so
# that the build folders of one run and a fresh clone in another folder share their compiles.
# The tests' precompiled header is used as ccache allows it. Sets compiler_launcher (cmake
# arguments, empty without ccache).
compiler_launcher=()
if command -v ccache >/dev/null; then
  compiler_launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$PWD"
  export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
fi
