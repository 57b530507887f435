#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as a distribution does, in DIR (default build-deb/, without tests):
# compiler and linker flags from dpkg-buildflags with all hardening on (bindnow, fortify, stack
# protector, PIE), programs stripped, and reproducible bytes: SOURCE_DATE_EPOCH from the commit
# (or, in a release tarball, the release date) clamps every file time in the package. With
# --clean the build folder's outputs are removed first, so everything is built again (compiles
# come from ccache where it is installed). Prints the package's path.
#   bash scripts/package.sh [--clean] [DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
clean=0
if [ "${1:-}" = "--clean" ]; then clean=1; shift; fi
dir=${1:-build-deb}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if git rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  else
    date=$(sed -n 's/^set(MIRAFELD_RELEASE_DATE \([0-9-]*\))$/\1/p' CMakeLists.txt)
    SOURCE_DATE_EPOCH=$(date -u -d "$date" +%s)
  fi
fi
export SOURCE_DATE_EPOCH
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
# dpkg-buildflags maps this folder to "." in what the compiler writes (-ffile-prefix-map).
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_STRIP="$PWD/packaging/strip.sh" "${launcher[@]}" >/dev/null
if [ $clean -eq 1 ]; then cmake --build "$dir" --target clean >/dev/null; fi
cmake --build "$dir" >/dev/null

# The files as the package holds them: owned by root, no group or other write bits whatever the
# umask, times no later than SOURCE_DATE_EPOCH.
umask 022
rm -rf "$dir/package"
cpack --config "$dir/CPackConfig.cmake" -G DEB -B "$dir/package" >"$dir/cpack.log" 2>&1 ||
  { cat "$dir/cpack.log" >&2; exit 1; }
ls "$dir"/package/mirafeld_*.deb
