#!/usr/bin/env bash
# Installs what is missing, checks layout and layering (scripts/lint.sh), builds, and runs
# every test: a short fuzzing pass, the whole suite under AddressSanitizer and UBSan, the
# threaded tests under ThreadSanitizer, and last the whole suite in the ordinary build.
# GPS_WERROR=ON in the environment (CI sets it) turns compiler warnings into errors.
# Usage: scripts/test.sh [--quick]   (--quick: the lint and the ordinary build and its tests)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/lint.sh
if [ "${1:-}" != "--quick" ]; then
  scripts/fuzz.sh 20
  scripts/sanitize.sh
  scripts/tsan.sh
fi
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
