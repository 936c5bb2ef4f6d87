#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the Debian package from a built tree and checks it as a Debian user would meet it:
# lintian, then the package unpacked into a scratch root (dpkg -x), where the installed program
# runs a batch example, man renders the manual page, bash-completion's loader finds the
# completion and completes `sorvel --ex` to `--export`, and the metainfo, the desktop entry and
# the icons pass their validators.
#   scripts/check-package.sh [BUILD_DIR]   (build/ unless told; scripts/test.sh builds it)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
examples=$PWD/examples

fail() {
    echo "check-package: $*" >&2
    exit 1
}

cmake --build "$build" --parallel "$(nproc)" >/dev/null
rm -rf "$build/package"
(cd "$build" && cpack -G DEB)
debs=("$build"/package/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package in $build/package"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
    fail "Depends lacks the Qt libraries dpkg-shlibdeps should have found"

echo "== lintian"
# Its infos show too; an error or a warning fails the check.
lintian --display-info --fail-on error,warning "$deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
share=$root/usr/share

echo "== the installed program"
sorvel=$root/usr/bin/sorvel
[ "$("$sorvel" --version)" = "Sorvel $version" ] || fail "--version does not say $version"
readout=$(cd "$examples" && "$sorvel" sweep.csv --range 100:250 --rms --readout)
[ "$readout" = "$(cd "$examples" && "$build/sorvel" sweep.csv --range 100:250 --rms --readout)" ] ||
    fail "the installed program reads out '$readout', the built one otherwise"
"$sorvel" "$examples/sweep.csv" --fourier --export "$root/fft.png"
"$build/sorvel" "$examples/sweep.csv" --fourier --export "$root/fft-built.png"
cmp -s "$root/fft.png" "$root/fft-built.png" || fail "the installed program's export differs"
echo "$readout"

echo "== manual page"
page=$share/man/man1/sorvel.1.gz
warnings=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
[ -z "$warnings" ] || fail "man warns: $warnings"
rendered=$(MANWIDTH=80 man -E ascii -l "$page" 2>/dev/null | col -b)
for heading in NAME SYNOPSIS DESCRIPTION OPTIONS "SAMPLE FILE FORMAT" "EXIT STATUS" FILES \
    EXAMPLES "SEE ALSO"; do
    grep -qx "$heading" <<<"$rendered" || fail "the manual page has no $heading"
done

echo "== bash completion"
# Found the way bash-completion finds it after dpkg -i: by its loader, under XDG_DATA_DIRS.
offered=$(XDG_DATA_DIRS=$share bash -c '
    source /usr/share/bash-completion/bash_completion
    _completion_loader sorvel
    COMP_WORDS=(sorvel --ex) COMP_CWORD=1 COMP_LINE="sorvel --ex" COMP_POINT=11
    $(complete -p sorvel | sed "s/.*-F \([^ ]*\) .*/\1/") sorvel --ex sorvel
    printf "%s\n" "${COMPREPLY[@]}"')
[ "$offered" = "--export" ] || fail "bash completes 'sorvel --ex' to '$offered', not --export"
if command -v zsh >/dev/null; then
    zsh -n "$share/zsh/vendor-completions/_sorvel" || fail "the zsh completion does not parse"
fi

echo "== metainfo, desktop entry, icons"
appstreamcli validate --no-net "$share"/metainfo/*.metainfo.xml
appstreamcli validate-tree --no-net "$root" >/dev/null || fail "appstreamcli validate-tree fails"
desktop-file-validate "$share/applications/sorvel.desktop"
[ -f "$share/icons/hicolor/scalable/apps/sorvel.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/sorvel.png
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    read -r w3 w2 w1 w0 h3 h2 h1 h0 <<<"$(od -An -tu1 -j16 -N8 "$icon")"
    width=$(((w3 << 24) | (w2 << 16) | (w1 << 8) | w0))
    height=$(((h3 << 24) | (h2 << 16) | (h1 << 8) | h0))
    [ "$width $height" = "$size $size" ] || fail "$icon is ${width}x$height, not ${size}x$size"
done
echo "package checks passed: $deb"
