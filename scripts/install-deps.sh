#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs the Debian 12 packages Sorvel needs. Quick when everything is there already; asks
# apt only for what is missing. Run as root or with sudo; as another user without sudo it says
# what to run as root and fails.
#   scripts/install-deps.sh         to build, test, benchmark, fuzz, be looked at and packaged
#                                   (the package and its checks: dpkg-shlibdeps, file, lintian, the
#                                   validators, man, bash-completion and zsh)
#   scripts/install-deps.sh --run   only to build and run the program
set -euo pipefail

packages=(
    g++ cmake make ninja-build pkg-config
    qt6-base-dev libgl-dev libx11-dev
    libfftw3-dev libmpfr-dev libgmp-dev zlib1g-dev
    fonts-dejavu-core
)
if [ "${1:-}" != "--run" ]; then
    packages+=(
        qt6-svg-dev
        libgtest-dev libgmock-dev libbenchmark-dev
        clang clang-format libclang-rt-14-dev
        git locales
        xvfb xauth xdotool imagemagick
        poppler-utils
        hyperfine time python3-numpy
        dpkg-dev file lintian appstream desktop-file-utils bash-completion zsh man-db bsdextrautils
    )
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "install-deps.sh: these packages are missing: ${missing[*]}" >&2
        echo "install-deps.sh: there is no sudo here; run as root:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
        exit 1
    fi
    sudo="sudo"
fi
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
