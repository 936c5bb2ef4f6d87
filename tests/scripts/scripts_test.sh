#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The repository's scripts where their tools are missing or fail: scripts/check-format.sh and
# scripts/install-deps.sh, each run from a copy in a scratch folder with the tools it finds
# given by PATH. Exits 77 (a skip, for CTest) when git or clang-format is not installed.
#   tests/scripts/scripts_test.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
for tool in git clang-format; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
scratch=$(mktemp -d "${TMPDIR:-/tmp}/sorvel-scripts-test.XXXXXXXX")
trap 'rm -rf "$scratch"' EXIT
export GIT_CEILING_DIRECTORIES=$scratch
unset GIT_DIR GIT_WORK_TREE
failures=0

# check NAME EXPECTED_STATUS EXPECTED_TEXT STATUS OUTPUT
check() {
    if [ "$4" != "$2" ] || ! grep -qF -- "$3" <<<"$5"; then
        echo "FAILED: $1: status $4 (expected $2), output:"
        sed 's/^/    /' <<<"$5"
        echo "    (expected to contain: $3)"
        failures=$((failures + 1))
    else
        echo "ok: $1"
    fi
}

# A tree with the format check and .clang-format, under $scratch/$1, as a git checkout or not.
make_tree() {
    local tree=$scratch/$1
    mkdir -p "$tree/scripts"
    cp "$source_dir/scripts/check-format.sh" "$tree/scripts/"
    cp "$source_dir/.clang-format" "$tree/"
    if [ "$2" = git ]; then
        git -C "$tree" init -q
    fi
    echo "$tree"
}

tools=$scratch/tools-failing-git
mkdir -p "$tools"
printf '#!/bin/sh\necho "git: broken" >&2\nexit 1\n' >"$tools/git"
chmod +x "$tools/git"

tree=$(make_tree plain none)
printf 'int f();\n' >"$tree/a.cpp"
out=$(bash "$tree/scripts/check-format.sh" 2>&1)
check "check-format.sh outside a git checkout" 1 "git failed" $? "$out"
out=$(PATH=$tools:$PATH bash "$tree/scripts/check-format.sh" 2>&1)
check "check-format.sh where git fails" 1 "git failed" $? "$out"

tree=$(make_tree empty git)
out=$(bash "$tree/scripts/check-format.sh" 2>&1)
check "check-format.sh in a checkout without C++ files" 1 "no C++ file to check" $? "$out"

tree=$(make_tree files git)
printf 'int f();\n' >"$tree/good.cpp"
git -C "$tree" add good.cpp
out=$(bash "$tree/scripts/check-format.sh" 2>&1)
check "check-format.sh on a file that follows the layout" 0 "All 1 C++ files" $? "$out"
printf 'int   g( ) ;\n' >"$tree/bad.cpp"
git -C "$tree" add bad.cpp
out=$(bash "$tree/scripts/check-format.sh" 2>&1)
check "check-format.sh on a file that does not" 1 "bad.cpp" $? "$out"

# install-deps.sh as a user other than root, with nothing installed and no sudo: the tools are
# only these, so apt-get and sudo are not there to be found.
tools=$scratch/tools-no-sudo
mkdir -p "$tools"
printf '#!/bin/sh\necho 1000\n' >"$tools/id"
printf '#!/bin/sh\nexit 1\n' >"$tools/dpkg-query"
ln -s "$(command -v grep)" "$tools/grep"
chmod +x "$tools/id" "$tools/dpkg-query"
out=$(PATH=$tools "$BASH" "$source_dir/scripts/install-deps.sh" 2>&1)
status=$?
check "install-deps.sh without root and sudo" 1 \
    "run as root:" $status "$out"
check "install-deps.sh names the apt-get line" 1 \
    "apt-get update && apt-get install -y --no-install-recommends g++" $status "$out"
check "install-deps.sh installs git and locales" 1 " git locales " $status "$out"
if grep -q "command not found" <<<"$out"; then
    echo "FAILED: install-deps.sh ran a command that is not there:"
    sed 's/^/    /' <<<"$out"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
