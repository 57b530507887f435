#!/usr/bin/env bash
# Checks what a build installs and the Debian package made from it, without building anything
# anew: the installed tree's file list and modes, the desktop entry and the AppStream metadata
# (validators, no network), the package's files, version and computed dependencies, lintian
# (any error fails), and the window's class against the desktop entry on a virtual X display.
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

step "desktop entry and AppStream metadata"
desktop-file-validate "$root/usr/share/applications/$id.desktop"
appstreamcli validate --no-net --explain "$root/usr/share/metainfo/$id.metainfo.xml"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo has no release entry for $version"
for size in 16x16 32x32 48x48 256x256 scalable; do
  ls "$root/usr/share/icons/hicolor/$size/apps/$id".* >/dev/null || fail "no $size icon"
done

step "Debian package"
cpack --config "$dir/CPackConfig.cmake" -G DEB -B "$work/package" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb="$work/package/mirafeld_${version}_amd64.deb"
[ -f "$deb" ] || fail "cpack made no $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 fonts-liberation2; do
  [[ ", $depends," == *", $library "* || ", $depends," == *", $library,"* ]] ||
    fail "the package does not depend on $library"
done
# The package holds exactly the installed tree (man pages and programs as installed, stripped).
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort >"$work/packaged"
diff -u "$work/installed" "$work/packaged" || fail "the package's files differ from the installed tree"
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" | tee "$work/lintian.log" ||
  fail "lintian reports errors"

step "window class and icon on an X display"
# No window manager: the window is found by its title, its properties read with xprop.
props=$(xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '
  "$1" & pid=$!
  for _ in $(seq 200); do
    window=$(xwininfo -root -tree | awk "/MIRAFELD/ { print \$1; exit }")
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] && xprop -id "$window" WM_CLASS _NET_WM_ICON | grep -a "^[A-Z_]"
  kill "$pid"' _ "$dir/app/mirafeld" 2>/dev/null) || true
wm_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/$id.desktop")
echo "$props" | grep -q "^WM_CLASS(STRING) = \"$wm_class\", \"$wm_class\"$" ||
  fail "the window's WM_CLASS does not name $wm_class: $props"
echo "$props" | grep -q "^_NET_WM_ICON(CARDINAL) = .*Icon" || fail "the window has no icon: $props"
echo "package check passed: $(basename "$deb")"
