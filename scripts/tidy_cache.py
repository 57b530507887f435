#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The sources clang-tidy has already passed, so that scripts/tidy.sh checks only the others.

    tidy_cache.py pending BUILD_DIR REGEX   the sources of the build's compile commands that
                                            match REGEX and are not known to pass, one a line
    tidy_cache.py passed BUILD_DIR FILE...  records that FILEs passed

A source is known to pass when clang-tidy passed it with the same key: clang-tidy's version,
.clang-tidy, the compile command (with the source folder and the build folder written as names
of their own, so that a fresh clone elsewhere finds the same keys) and the bytes of the source
and of every header it includes, as the build's dependency record names them. A source whose
object was not built has no key and is always checked. The keys live in
$XDG_CACHE_HOME/mirafeld/tidy (default ~/.cache/mirafeld/tidy).
"""
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cache_dir():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(base, "mirafeld", "tidy")


def dependencies(build_dir):
    """Object file -> the files its compile read, from ninja's dependency log."""
    text = subprocess.run(["ninja", "-C", build_dir, "-t", "deps"], check=True,
                          capture_output=True, text=True).stdout
    deps, current = {}, None
    for line in text.splitlines():
        if not line.strip():
            current = None
        elif not line.startswith(" "):
            target = line.split(":", 1)[0]
            current = deps.setdefault(target, []) if "(VALID)" in line else None
        elif current is not None:
            current.append(line.strip())
    return deps


class Keys:
    def __init__(self, build_dir):
        self.build_dir = os.path.abspath(build_dir)
        with open(os.path.join(self.build_dir, "compile_commands.json"), encoding="utf-8") as f:
            self.commands = {os.path.realpath(e["file"]): e for e in json.load(f)}
        self.deps = dependencies(self.build_dir)
        self.file_hashes = {}
        common = hashlib.sha256()
        version = subprocess.run(["clang-tidy", "--version"], check=True, capture_output=True).stdout
        common.update(version)
        with open(os.path.join(ROOT, ".clang-tidy"), "rb") as f:
            common.update(f.read())
        self.common = common.digest()

    def file_hash(self, path):
        if path not in self.file_hashes:
            with open(path, "rb") as f:
                self.file_hashes[path] = hashlib.sha256(f.read()).digest()
        return self.file_hashes[path]

    def key(self, source):
        entry = self.commands.get(source)
        if entry is None:
            return None
        args = shlex.split(entry["command"])
        output = args[args.index("-o") + 1] if "-o" in args else None
        files = self.deps.get(output)
        if not files:
            return None
        h = hashlib.sha256(self.common)
        command = entry["command"].replace(self.build_dir, "<build>").replace(ROOT, "<source>")
        h.update(command.encode())
        for dep in files:
            path = os.path.normpath(os.path.join(entry["directory"], dep))
            try:
                h.update(os.path.relpath(path, ROOT).encode() if path.startswith(ROOT + "/") else path.encode())
                h.update(self.file_hash(path))
            except OSError:
                return None
        return h.hexdigest()


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("pending", "passed"):
        sys.exit(__doc__)
    keys = Keys(sys.argv[2])
    store = cache_dir()
    if sys.argv[1] == "pending":
        pattern = re.compile(sys.argv[3])
        for source in sorted(keys.commands):
            if not pattern.search(source):
                continue
            key = keys.key(source)
            if key is None or not os.path.exists(os.path.join(store, key)):
                print(source)
    else:
        os.makedirs(store, exist_ok=True)
        for source in sys.argv[3:]:
            key = keys.key(os.path.realpath(source))
            if key is not None:
                open(os.path.join(store, key), "w").close()


if __name__ == "__main__":
    main()
