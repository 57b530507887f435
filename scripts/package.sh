#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package as a distribution does, in DIR (default build-deb/, without tests):
# the product's flags (scripts/product_flags.sh: dpkg-buildflags with all hardening on), programs
# stripped, and reproducible bytes: SOURCE_DATE_EPOCH, the release date (MIRAFELD_RELEASE_DATE,
# midnight UTC) unless given, sets every file time in the package, so a git checkout and the
# release tarball of one commit give the same package. With --clean the build
# folder's outputs are removed first, so everything is built again (compiles come from ccache
# where it is installed, from the test command's build/ too). Prints the package's path.
#   bash scripts/package.sh [--clean] [DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
clean=0
if [ "${1:-}" = "--clean" ]; then clean=1; shift; fi
dir=${1:-build-deb}

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  date=$(sed -n 's/^set(MIRAFELD_RELEASE_DATE \([0-9-]*\))$/\1/p' CMakeLists.txt)
  [ -n "$date" ] || { echo "package.sh: no MIRAFELD_RELEASE_DATE in CMakeLists.txt" >&2; exit 1; }
  SOURCE_DATE_EPOCH=$(date -u -d "$date" +%s)
fi
export SOURCE_DATE_EPOCH
source scripts/product_flags.sh
source scripts/compiler_cache.sh
cmake -S . -B "$dir" -G Ninja -DBUILD_TESTING=OFF "${product_flags[@]}" "${compiler_launcher[@]}" >/dev/null
if [ $clean -eq 1 ]; then cmake --build "$dir" --target clean >/dev/null; fi
cmake --build "$dir" >/dev/null

# The files as the package holds them: owned by root, no group or other write bits whatever the
# umask, times no later than SOURCE_DATE_EPOCH.
umask 022
rm -rf "$dir/package"
cpack --config "$dir/CPackConfig.cmake" -G DEB -B "$dir/package" >"$dir/cpack.log" 2>&1 ||
  { cat "$dir/cpack.log" >&2; exit 1; }
ls "$dir"/package/mirafeld_*.deb
