#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Fails when a C++ file of the repository differs from what the repository's .clang-format
# makes of it, and names the files. Fails too when the file list cannot be had (no git, or not a
# git checkout) or holds no file at all: a check of nothing is no pass.
#   scripts/check-format.sh          check
#   scripts/check-format.sh --fix    rewrite the files that differ
set -euo pipefail
cd "$(dirname "$0")/.."

# Not in a process substitution, whose failure set -e does not see.
if ! listing=$(git ls-files '*.cpp' '*.h'); then
    echo "check-format.sh: cannot list the repository's files: git failed (see above)" >&2
    exit 1
fi
files=()
[ -n "$listing" ] && mapfile -t files <<<"$listing"
if [ ${#files[@]} -eq 0 ]; then
    echo "check-format.sh: git lists no C++ file to check in $PWD" >&2
    exit 1
fi
if [ "${1:-}" = "--fix" ]; then
    clang-format -i "${files[@]}"
    exit 0
fi
differ=()
for f in "${files[@]}"; do
    clang-format "$f" | cmp -s - "$f" || differ+=("$f")
done
if [ ${#differ[@]} -ne 0 ]; then
    echo "These files differ from .clang-format's layout (scripts/check-format.sh --fix):" >&2
    printf '  %s\n' "${differ[@]}" >&2
    exit 1
fi
echo "All ${#files[@]} C++ files follow .clang-format."
