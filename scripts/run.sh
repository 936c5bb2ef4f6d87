#!/usr/bin/env bash
# Copyright (C) 2026 The Sorvel developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs what is missing, builds Sorvel and starts it on a bundled example (or on the
# arguments given).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)" --target sorvel
if [ $# -eq 0 ]; then
    set -- examples/decay.csv
fi
exec build/sorvel "$@"
