#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Runs test executables in a root without /proc and without pseudo-terminals (an empty /proc
# and /dev/pts, in a user and mount namespace of their own): each must end within its time
# limit, failing or passing but never hanging or crashing, and leave no process it started
# and no scratch folder behind.
#   without_proc.sh LIMIT_SECONDS TEST_EXECUTABLE...
# Exits 77 (skipped) where no such namespace can be made.
set -uo pipefail
limit=$1
shift
if ! unshare -rm sh -c 'mount -t tmpfs none /proc && mount -t tmpfs none /dev/pts' 2>/dev/null
then
    echo "no user and mount namespace here: skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for test in "$@"; do
    name=$(basename "$test")
    mark="sorvel-without-proc-$$-$name"
    mkdir "$work/$name"
    TMPDIR="$work/$name" SORVEL_LEFTOVER_MARK="$mark" QT_QPA_PLATFORM=offscreen \
        XDG_CONFIG_HOME="$work/$name-config" timeout -s KILL "$limit" \
        unshare -rm sh -c 'mount -t tmpfs none /proc && mount -t tmpfs none /dev/pts && exec "$0"' \
        "$test" >"$work/$name.log" 2>&1
    rc=$?
    case $rc in
    0 | 1) echo "$name: ended (exit status $rc)" ;;
    137) echo "$name: still running after $limit s" >&2; status=1 ;;
    *) echo "$name: ended with status $rc" >&2; status=1 ;;
    esac
    [ "$rc" -le 1 ] || tail -n 30 "$work/$name.log" >&2
    # Qt makes its runtime folder (runtime-USER) in TMPDIR; anything else is a test's.
    left=$(find "$work/$name" -mindepth 1 -maxdepth 1 ! -name 'runtime-*' | head -n 5)
    if [ -n "$left" ]; then
        echo "$name: left in TMPDIR: $left" >&2
        status=1
    fi
    for environ in /proc/[0-9]*/environ; do
        if tr '\0' '\n' <"$environ" 2>/dev/null | grep -qx "SORVEL_LEFTOVER_MARK=$mark"; then
            pid=${environ#/proc/}
            pid=${pid%/environ}
            echo "$name: left process $pid: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)" >&2
            kill -KILL "$pid" 2>/dev/null
            status=1
        fi
    done
done
exit $status
