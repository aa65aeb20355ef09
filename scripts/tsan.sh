#!/usr/bin/env bash
# Builds the port layer, the port reader, the window's live-capture tests and the fault tests
# with ThreadSanitizer into build-tsan/ (or $TSAN_BUILD_DIR) and runs them (labels reader,
# serial, live and faults). Any report fails the run. It also runs tests/tsan/posted_race.cpp,
# a race on purpose (label tsan), and fails unless that one IS reported: the suppressions must
# never hide our own code. Extra arguments go to CMake.
# Usage: scripts/tsan.sh [cmake-arguments ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TSAN_BUILD_DIR:-build-tsan}

scripts/deps.sh
cmake --preset tsan -B "$build" -DGPS_WERROR="${GPS_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target reader_tests serial_tests live_tests fault_tests \
  fault_source_tests tsan_posted_race

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
# One at a time: the tests wait on threads, and a loaded machine only makes them slower.
ctest --test-dir "$build" --output-on-failure -L 'reader|serial|live|faults|tsan'

# Not run yet: one threaded window test under the real X protocol (Xvfb, the xcb plugin,
# accessibility on). There the reader's queued wake of the pacer is reported as a race: the
# hand-off goes through the xcb plugin's event dispatcher, whose wake-up the tool does not see
# once the dispatcher's libraries are suppressed, and unsuppressed they report races of their
# own. Reproduce with:
#   QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 xvfb-run -a \
#     "$build/tests/ui/live_tests" --gtest_filter='LiveFormTest.*'
