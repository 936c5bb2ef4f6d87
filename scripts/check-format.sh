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
# One clang-format process for every file: it names each place that differs.
report=$(clang-format --dry-run --Werror "${files[@]}" 2>&1) && status=0 || status=$?
mapfile -t differ < <(printf '%s\n' "$report" \
    | sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
if [ "$status" -ne 0 ] && [ ${#differ[@]} -eq 0 ]; then
    printf '%s\n' "$report" >&2 # clang-format failed otherwise
    exit 1
fi
if [ ${#differ[@]} -ne 0 ]; then
    echo "These files differ from .clang-format's layout (scripts/check-format.sh --fix):" >&2
    printf '  %s\n' "${differ[@]}" >&2
    exit 1
fi
echo "All ${#files[@]} C++ files follow .clang-format."
