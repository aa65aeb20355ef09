#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: a short fuzzing pass, the whole suite
# under AddressSanitizer and UBSan, the threaded tests under ThreadSanitizer, the whole suite
# in the ordinary build, and last the Debian package made from that build and inspected.
# Each step's duration is printed at the end. Compiles go through ccache when it is installed.
# Usage: scripts/test.sh [--quick]   (--quick: only the ordinary build, its tests and the package)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi

times=()
step() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  times+=("$(printf '%-10s %5d s' "$name" $((SECONDS - start)))")
}
summary() {
  echo "== durations (load average now: $(cut -d' ' -f1-3 /proc/loadavg))"
  printf '%s\n' "${times[@]}"
}
trap summary EXIT

step deps scripts/deps.sh
if [ "${1:-}" != "--quick" ]; then
  step fuzz scripts/fuzz.sh 20
  step asan scripts/sanitize.sh
  step tsan scripts/tsan.sh
fi
step build scripts/build.sh
export QT_QPA_PLATFORM=offscreen
step ctest ctest --test-dir build --output-on-failure --parallel "$(nproc)"
step package scripts/package.sh build
