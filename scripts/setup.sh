#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages MIRAFELD needs, and does nothing (and says nothing) when they are
# all there. Without an argument, what building and running the program need; with --package
# also what making the Debian package needs (scripts/package.sh); with --test also the tools of
# the test command (scripts/test.sh) and the German locale the tests run under.
#   bash scripts/setup.sh [--package | --test]
set -euo pipefail

# Building and running: compiler, CMake, Qt, GSL (the sine integral of the rebuilt pulse), FFTW
# (the DFT of the sampled pulse), the font the pictures are laid out for, the icon sizes
# (rsvg-convert) and Qt's German dialogs.
packages=(qt6-base-dev libgsl-dev libfftw3-dev libfontconfig-dev ninja-build cmake g++ fonts-liberation2 librsvg2-bin qt6-translations-l10n)
if [ "${1:-}" = "--package" ]; then
  # dpkg-shlibdeps for the dependencies, file to find the programs among the installed files
  packages+=(dpkg-dev file)
fi
if [ "${1:-}" = "--test" ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev ccache
             # the linker of the test programs (tests/CMakeLists.txt)
             lld
             # the window tests on a virtual X display, and the German locale
             xvfb xauth x11-utils locales
             # the Debian package and its checks (scripts/package.sh, scripts/check_package.sh)
             dpkg-dev file desktop-file-utils appstream lintian man-db git
             # the MIME type of pulse files: its database and an XML check
             shared-mime-info libxml2-utils
             # the fuzz targets, clang-tidy with its record of passed sources, and clang-format
             # (scripts/fuzz.sh, scripts/tidy.sh, scripts/tidy_cache.py)
             clang libclang-rt-14-dev clang-tidy clang-format python3)
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

if [ "${1:-}" = "--test" ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating locale de_DE.UTF-8"
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
