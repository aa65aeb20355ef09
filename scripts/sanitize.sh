#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Builds the whole program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan/ (or $ASAN_BUILD_DIR) and runs every test there. Any report of either
# sanitizer, leaks included, fails the run. Extra arguments go to CMake.
# Usage: scripts/sanitize.sh [cmake-arguments ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${ASAN_BUILD_DIR:-build-asan}

scripts/deps.sh
# Preset "asan": everything that has tests is built, whatever an earlier run left in the
# cache; the benchmarks are left out, since no test runs them.
cmake --preset asan -B "$build" -DGPS_WERROR="${GPS_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
