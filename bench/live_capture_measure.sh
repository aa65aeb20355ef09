#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Live capture figures: the capture rate from a pseudo-terminal writing as fast as it can into
# the store and view of the real window (offscreen), and the CPU the program spends with a
# silent port while the reader runs. Builds into build-live/ (or $BUILD_DIR) and prints both.
# Usage: bench/live_capture_measure.sh [idle-seconds]   (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build-live}
scripts/deps.sh
cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target live_capture_measure >/dev/null
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)"
QT_QPA_PLATFORM=offscreen "$build/bench/live_capture_measure" "${1:-10}"
