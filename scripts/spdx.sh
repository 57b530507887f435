#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every source, script and build file git tracks names its licence in an SPDX line near its top.
# Without an argument, lists the files that lack one and exits non-zero if there are any; with
# --add, adds the line to them in the comment syntax of their kind. The AppStream metadata is
# under FSFAP, everything else under GPL-3.0-or-later. Data (the fuzz corpus, the file list,
# pictures) and documentation are not checked.
#   bash scripts/spdx.sh [--add]
set -euo pipefail
cd "$(dirname "$0")/.."
add=0
if [ "${1:-}" = "--add" ]; then add=1; fi
# A release tarball has no git: its files were checked when it was made.
git rev-parse --git-dir >/dev/null 2>&1 || exit 0

# The comment that carries the line: "prefix suffix" around the identifier, and whether it goes
# after the first line (a #! line or an XML declaration).
comment_for() {
  case $1 in
    *.cpp|*.h) echo '// |' ;;
    *.sh|.ci/*) echo '# |after' ;;
    */CMakeLists.txt|CMakeLists.txt|*.cmake|*.supp|*.desktop|.clang-format|.clang-tidy|.gitignore) echo '# |' ;;
    *.1.in) echo '.\" |' ;;
    *.metainfo.xml.in|*.mime.xml) echo '<!-- | -->after' ;;
    *.svg) echo '<!-- | -->after' ;;
    *) echo '' ;;
  esac
}
licence_for() {
  case $1 in
    *.metainfo.xml.in) echo FSFAP ;;
    *) echo GPL-3.0-or-later ;;
  esac
}

missing=()
while IFS= read -r file; do
  style=$(comment_for "$file")
  [ -n "$style" ] || continue
  head -n 5 "$file" | grep -q 'SPDX-License-Identifier: ' && continue
  if [ $add -eq 0 ]; then missing+=("$file"); continue; fi
  prefix=${style%%|*}
  rest=${style#*|}
  suffix=${rest%after}
  line="${prefix}SPDX-License-Identifier: $(licence_for "$file")${suffix}"
  if [ "$rest" != "$suffix" ] && head -n 1 "$file" | grep -q '^#!\|^<?xml'; then
    { head -n 1 "$file"; echo "$line"; tail -n +2 "$file"; } >"$file.spdx"
  else
    { echo "$line"; cat "$file"; } >"$file.spdx"
  fi
  chmod --reference="$file" "$file.spdx"
  mv "$file.spdx" "$file"
done < <(git ls-files)

if [ ${#missing[@]} -gt 0 ]; then
  printf '%s\n' "${missing[@]}"
  echo "spdx: these files lack the line SPDX-License-Identifier (add it: bash scripts/spdx.sh --add)" >&2
  exit 1
fi
