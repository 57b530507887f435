#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what a build installs and the Debian package: the installed tree's file list and modes,
# the licence files and the SPDX line of every tracked source, script and build file, the manual
# pages (German and English, rendered without warnings), the desktop entry and the AppStream
# metadata (validators, no network), the MIME type of pulse files (a database built from it, the
# desktop entry opening it, the example pulses it recognises), the release tarball; then
# the package as scripts/package.sh makes it (in BUILD_DIR-deb/, and again from the release
# tarball: the same bytes both times), its files, version, dependencies and recommendations, lintian (any error or any
# hardening tag fails), and the window's class against the desktop entry on a virtual X display.
#
#   bash scripts/check_package.sh [BUILD_DIR]      (default build/, already built)
set -euo pipefail
# Byte order for the file lists; UTF-8 for the window title.
export LC_ALL=C.UTF-8
cd "$(dirname "$0")/.."
dir=$(realpath "${1:-build}")
id=page.mirafeld.Mirafeld
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "check_package: $*" >&2; exit 1; }
step() { echo "== package check: $*"; }

version=$("$dir/app/mirafeld" --version | sed -n 's/^mirafeld //p')
[ -n "$version" ] || fail "mirafeld --version printed no version"

step "installed tree"
root="$work/root"
DESTDIR="$root" cmake --install "$dir" --prefix /usr >/dev/null
(cd "$root" && find . ! -type d | sed 's|^\.||' | sort) >"$work/installed"
diff -u packaging/installed-files.txt "$work/installed" ||
  fail "the installed files differ from packaging/installed-files.txt"
# Programs rwxr-xr-x, everything else rw-r--r--, directories rwxr-xr-x.
(cd "$root" && find . -printf '%m %y %p\n') | while read -r mode type path; do
  case "$type:$path" in
    f:./usr/bin/*|d:*) want=755 ;;
    *) want=644 ;;
  esac
  [ "$mode" = "$want" ] || fail "$path has mode $mode, not $want"
done

step "licence"
bash scripts/spdx.sh || fail "tracked files lack their SPDX line"
copyright="$root/usr/share/doc/mirafeld/copyright"
head -n 1 "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
  fail "the copyright file is not in the machine-readable format"
grep -q '^License: GPL-3+$' "$copyright" || fail "the copyright file does not grant the GPL-3+"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo does not name GPL-3.0-or-later"
cmp -s LICENSE /usr/share/common-licenses/GPL-3 || fail "LICENSE is not the text of the GPL version 3"

step "manual pages"
for page in mirafeld mirafeld-export; do
  for lang in de en; do
    case $lang in
      de) file="$root/usr/share/man/de/man1/$page.1.gz" heading=BESCHREIBUNG ;;
      en) file="$root/usr/share/man/man1/$page.1.gz" heading=DESCRIPTION ;;
    esac
    MANWIDTH=80 man --warnings -l "$file" >"$work/page" 2>"$work/page.err" || fail "man cannot render $file"
    [ ! -s "$work/page.err" ] || { cat "$work/page.err"; fail "$file renders with warnings"; }
    grep -q "^$heading" "$work/page" || fail "$file has no $heading section"
  done
done

step "desktop entry and AppStream metadata"
desktop-file-validate "$root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$id.metainfo.xml"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo has no release entry for $version"
for size in 16x16 32x32 48x48 256x256 scalable; do
  ls "$root/usr/share/icons/hicolor/$size/apps/$id".* >/dev/null || fail "no $size icon"
done

step "MIME type of pulse files"
mime_xml="$root/usr/share/mime/packages/$id.xml"
xmllint --noout "$mime_xml" || fail "$mime_xml is no well-formed XML"
mime_type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime_xml")
[ "$mime_type" = application/x-mirafeld-puls ] || fail "the MIME file defines \"$mime_type\""
# A database of this file alone: update-mime-database reports a bad file on standard error but
# still succeeds, so its words are checked, and what it wrote.
mkdir -p "$work/mime/packages"
cp "$mime_xml" "$work/mime/packages/"
update-mime-database "$work/mime" >/dev/null 2>"$work/mime.err" || fail "update-mime-database failed"
! grep -i 'fail\|error\|warn\|unknown\|invalid' "$work/mime.err" || fail "update-mime-database does not take $mime_xml"
grep -qx "50:$mime_type:\*\.puls" "$work/mime/globs2" || fail "the MIME database has no glob *.puls for $mime_type"
grep -aq "^\[[0-9]*:$mime_type\]" "$work/mime/magic" || fail "the MIME database has no magic for $mime_type"
grep -qx "$mime_type" "$work/mime/types" || fail "the MIME database does not list $mime_type"
# The desktop entry opens such a file, and the software centre hears of it.
entry="$root/usr/share/applications/$id.desktop"
grep -qx "MimeType=$mime_type;" "$entry" || fail "the desktop entry does not name $mime_type"
grep -qx 'Exec=mirafeld %f' "$entry" || fail "the desktop entry does not pass the file to mirafeld"
grep -q "<mediatype>$mime_type</mediatype>" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo does not name $mime_type"
# Every example is a pulse file by its name and by its first line.
examples=("$root"/usr/share/mirafeld/examples/*.puls)
[ ${#examples[@]} -eq 15 ] || fail "${#examples[@]} example pulses instead of 15"
for example in "${examples[@]}"; do
  [ "$(head -c 15 "$example")" = "# MIRAFELD-Puls" ] || fail "$example does not start with the magic"
  "$dir/tools/export/mirafeld-export" --pulse "$example" --csv - >/dev/null || fail "$example is refused"
done

step "release tarball"
if [ -e .git ]; then
  tarball="$dir/mirafeld-$version.tar.gz"
  cmake --build "$dir" --target dist >/dev/null
  first=$(sha256sum <"$tarball")
  cmake --build "$dir" --target dist >/dev/null
  [ "$(sha256sum <"$tarball")" = "$first" ] || fail "two tarballs of the same commit differ"
  tar -tzf "$tarball" >"$work/tarball"
  grep -q "^mirafeld-$version/CMakeLists.txt$" "$work/tarball" || fail "the tarball has no CMakeLists.txt"
  ! grep -E "^mirafeld-$version/(build[^/]*|Testing)/|MIRAFELD[0-9]+\.BMP$|/crash-" "$work/tarball" ||
    fail "the tarball holds build folders or test output"
fi

step "Debian package, built twice"
deb=$(bash scripts/package.sh "$dir-deb")
[ "$(basename "$deb")" = "mirafeld_${version}_amd64.deb" ] || fail "the package is $deb"
# Everything built again, with other file times: in a git checkout from what the release tarball
# holds, unpacked elsewhere (no .git, every file with the commit's time), as a distribution builds
# it; its compiles come from ccache, which keys them relative to the source folder. Uncommitted
# changes of tracked files are taken as the tarball would take them once committed (files not
# yet added to git are missing). From a tarball, once more in the same folder from scratch.
if [ -e .git ]; then
  source_commit=$(git stash create)
  git archive --format=tar --prefix="mirafeld-$version/" "${source_commit:-HEAD}" | tar -x -C "$work"
  second=$(bash "$work/mirafeld-$version/scripts/package.sh" "$work/mirafeld-$version/build-deb")
  what="the package from the release tarball differs from the one from git"
else
  cp "$deb" "$work/first.deb"
  deb="$work/first.deb"
  second=$(bash scripts/package.sh --clean "$dir-deb")
  what="two packagings of the same source differ"
fi
if ! cmp -s "$deb" "$second"; then
  dpkg-deb -c "$deb" >"$work/first.list"
  dpkg-deb -c "$second" >"$work/second.list"
  diff -u "$work/first.list" "$work/second.list" || true
  fail "$what: $(sha256sum "$deb" "$second")"
fi
echo "sha256 both times: $(sha256sum <"$deb")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libgsl27 libfftw3-long3 fonts-liberation2; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "the package does not depend on $library"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-translations-l10n ] ||
  fail "the package does not recommend qt6-translations-l10n"
# The package holds exactly the installed tree (man pages and programs as installed, stripped).
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort >"$work/packaged"
diff -u "$work/installed" "$work/packaged" || fail "the package's files differ from the installed tree"
# The programs as packaged: stripped, no debug sections, nothing unneeded at run time.
mkdir "$work/unpacked"
dpkg-deb -x "$deb" "$work/unpacked"
for program in "$work"/unpacked/usr/bin/*; do
  ! readelf -S "$program" | grep -q '\.debug_\|\.symtab\|\.comment' || fail "$(basename "$program") is not stripped"
done
lintian --fail-on error --display-info --suppress-tags-from-file /dev/null "$deb" | tee "$work/lintian.log" ||
  fail "lintian reports errors"
! grep -q 'hardening\|unneeded-section' "$work/lintian.log" ||
  fail "lintian finds the programs not hardened or with unneeded sections"

step "window class and icon on an X display"
# No window manager: the window is found by its title, its properties read with xprop. The
# icon follows the first picture: wait for it too.
props=$(xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
  "$1" & pid=$!
  for _ in $(seq 300); do
    window=$(xwininfo -root -tree | awk "/MIRAFELD/ { print \$1; exit }")
    [ -n "$window" ] && xprop -id "$window" _NET_WM_ICON | grep -aq "Icon" && break
    sleep 0.1
  done
  [ -n "$window" ] && xprop -id "$window" WM_CLASS _NET_WM_ICON | grep -a "^[A-Z_]"
  kill "$pid"' _ "$dir/app/mirafeld" 2>/dev/null) || true
wm_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$id.desktop")
echo "$props" | grep -q "^WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"$" ||
  fail "the window's WM_CLASS does not name $wm_class: $props"
echo "$props" | grep -q "^_NET_WM_ICON(CARDINAL) = .*Icon" || fail "the window has no icon: $props"
echo "package check passed: $(basename "$deb")"
