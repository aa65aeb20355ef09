#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Installs what is missing, checks layout and layering (scripts/lint.sh), builds, and runs
# every test: a short fuzzing pass, the whole suite
# under AddressSanitizer and UBSan, the threaded tests under ThreadSanitizer, the whole suite
# in the ordinary build, the Debian package (dpkg-buildpackage, kept from the install test when
# it made one from the same files) inspected, and last the arm64 cross-build with its suite
# under qemu-aarch64 (scripts/arm64.sh).
# The ordinary build runs beside the sanitizer and fuzzing steps at a lower priority: it takes
# the processor while their tests wait on threads and pseudo-terminals, and gives it back when
# they run. Compiles go through ccache when it is installed. Each step's duration is printed
# at the end. GPS_WERROR=ON in the environment (CI sets it) turns compiler warnings into errors.
# Usage: scripts/test.sh [--quick]   (--quick: the lint, the ordinary build, its tests and the
# package)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
  # Paths relative to the checkout, so that another clone of the same sources hits the cache.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
fi

times=()
step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  times+=("$(printf '%-22s %5d s' "$name" $((SECONDS - start)))")
}
summary() {
  times+=("$(printf '%-22s %5d s' total "$SECONDS")")
  echo "== durations, $(nproc) cores (load average now: $(cut -d' ' -f1-3 /proc/loadavg))"
  printf '%s\n' "${times[@]}"
}
build_pid=
finish() {
  # A step that failed leaves the ordinary build running beside it: end it with the run.
  [ -n "$build_pid" ] && kill -- -"$build_pid" 2>/dev/null
  summary
}
trap finish EXIT

step deps scripts/deps.sh
step lint scripts/lint.sh
if [ "${1:-}" = "--quick" ]; then
  step build scripts/build.sh
else
  mkdir -p build
  log=build/test-build.log
  setsid nice -n 10 scripts/build.sh >"$log" 2>&1 &
  build_pid=$!
  build_start=$SECONDS
  step fuzz scripts/fuzz.sh 20
  step asan scripts/sanitize.sh
  step tsan scripts/tsan.sh
  wait_start=$SECONDS
  status=0
  wait "$build_pid" || status=$?
  build_pid=
  if [ "$status" -ne 0 ]; then
    cat "$log"
    echo "ordinary build failed"
    exit 1
  fi
  times+=("$(printf '%-22s %5d s' "build (beside)" $((SECONDS - build_start)))")
  times+=("$(printf '%-22s %5d s' "waited for the build" $((SECONDS - wait_start)))")
fi
export QT_QPA_PLATFORM=offscreen
step ctest ctest --test-dir build --output-on-failure --parallel "$(nproc)"
step package scripts/package.sh build
[ "${1:-}" = "--quick" ] || step arm64 scripts/arm64.sh
