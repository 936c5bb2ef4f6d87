#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# What each environment setting does to the window's peak memory: the program on
# examples/sweep.csv under a private Xvfb, VmHWM once its main window is mapped and has had a
# second to paint, as it is and with each NAME=VALUE given, in alternating rounds (other work on
# the machine moves the figures by about 0.1 MB), beside the bare Qt window of
# bench/window_floor.cpp. Prints the mean of each and its difference from the program as it is.
#   bench/window_memory.sh [BUILD_DIR] [ROUNDS] [NAME=VALUE...]   (default build, 5 rounds, and
#                                                                   the settings tried below)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
shift $(($# > 2 ? 2 : $#))
settings=("$@")
if [ ${#settings[@]} -eq 0 ]; then
    # What the platform plugin and the libraries behind it load that a stick plot might not use.
    settings=(QT_XCB_GL_INTEGRATION=none QT_ACCESSIBILITY=0 DBUS_SESSION_BUS_ADDRESS=disabled:
        QT_IM_MODULE=none QT_QPA_PLATFORMTHEME=none QT_NO_GLIB=1 MALLOC_ARENA_MAX=1
        QT_XCB_NO_MITSHM=1)
fi
for tool in Xvfb xdotool timeout; do
    command -v "$tool" > /dev/null || { echo "$tool is not installed" >&2; exit 1; }
done
sorvel=$build/sorvel
floor=$build/bench/window_floor
[ -x "$sorvel" ] || { echo "$sorvel: no such program" >&2; exit 1; }
[[ "$rounds" =~ ^[1-9][0-9]*$ ]] || { echo "ROUNDS must be a positive number" >&2; exit 1; }

work=$(mktemp -d)
xvfb=""
# shellcheck disable=SC2317  # called by the trap
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
    rm -rf "$work"
}
trap cleanup EXIT
mkfifo "$work/display.fifo"
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3> "$work/display.fifo" > /dev/null 2>&1 &
xvfb=$!
read -r -t 10 display < "$work/display.fifo" || { echo "Xvfb did not start" >&2; exit 1; }
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export DISPLAY=:$display
file=$PWD/examples/sweep.csv

# VmHWM in KiB of PROGRAM run with the settings before it, once its window has painted.
peak() {
    XDG_CONFIG_HOME=$(mktemp -d -p "$work") env "$@" "$file" > /dev/null 2>&1 &
    local window=$! k=""
    # A program that fails before its window shows is not waited for.
    timeout 30 xdotool search --sync --onlyvisible --pid "$window" > /dev/null 2>&1 && sleep 1 &&
        k=$(awk '/^VmHWM:/ { print $2 }' "/proc/$window/status")
    kill "$window" 2> /dev/null || true
    wait "$window" 2> /dev/null || true
    echo "$k"
}

names=(sorvel "${settings[@]}")
[ -x "$floor" ] && names+=(bare-window)
declare -A sum runs
for name in "${names[@]}"; do sum[$name]=0 runs[$name]=0; done
for ((round = 1; round <= rounds; ++round)); do
    for name in "${names[@]}"; do
        case $name in
        sorvel) k=$(peak "$sorvel") ;;
        bare-window) k=$(peak "$floor") ;;
        *) k=$(peak "$name" "$sorvel") ;;
        esac
        if [ -n "$k" ]; then
            sum[$name]=$((sum[$name] + k))
            runs[$name]=$((runs[$name] + 1))
        else
            echo "WARNING: $name: the window did not appear" >&2
        fi
    done
done
[ "${runs[sorvel]}" -gt 0 ] || { echo "the program's window never appeared" >&2; exit 1; }
base=$((sum[sorvel] / runs[sorvel]))
printf '%-45s %10s %10s\n' "peak RSS of the window, $rounds rounds" "mean" "delta"
for name in "${names[@]}"; do
    [ "${runs[$name]}" -gt 0 ] || continue
    mean=$((sum[$name] / runs[$name]))
    printf '%-45s %7d KiB %+7d KiB\n' "$name" "$mean" $((mean - base))
done
