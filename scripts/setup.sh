#!/usr/bin/env bash
# Installs the Debian packages MIRAFELD needs to build, run and test, and the German locale
# the tests run under. Does nothing (and says nothing) when everything is already there.
set -euo pipefail

packages=(qt6-base-dev libgtest-dev libgmock-dev libbenchmark-dev ninja-build cmake g++
          fonts-liberation2 xvfb xauth locales x11-utils qt6-translations-l10n
          # icon sizes, the Debian package and its checks (scripts/check_package.sh)
          librsvg2-bin dpkg-dev file desktop-file-utils appstream lintian
          # the fuzz targets, clang-tidy and clang-format (scripts/fuzz.sh, scripts/tidy.sh)
          clang libclang-rt-14-dev clang-tidy clang-format)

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

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating locale de_DE.UTF-8"
  "${sudo_cmd[@]}" sed -i 's/^# *\(de_DE\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE\.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
  "${sudo_cmd[@]}" locale-gen >/dev/null
fi
