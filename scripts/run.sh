#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Installs what building and running need, builds only the program in Release into
# build-release/ (or $RUN_BUILD_DIR), and opens its window. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${RUN_BUILD_DIR:-build-release}
scripts/deps.sh --run
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DGPS_BUILD_TESTS=OFF -DGPS_BUILD_BENCH=OFF -DGPS_BUILD_FUZZ=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target gps-capture
exec "$build/app/gps-capture" "$@"
