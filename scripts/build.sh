#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Configures (preset "default") and builds into build/ (or $BUILD_DIR), passing extra
# arguments to CMake. GPS_WERROR=ON in the environment turns warnings into errors.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake --preset default -B "$build" -DGPS_WERROR="${GPS_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
