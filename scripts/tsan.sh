#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Builds the port layer, the capture reader, the window's live-capture tests and the fault tests
# with ThreadSanitizer into build-tsan/ (or $TSAN_BUILD_DIR) and runs them (labels reader,
# serial, live and faults), offscreen, then the window's live tests once more under Xvfb with
# the xcb plugin and accessibility on. Any report fails the run. It also runs
# tests/tsan/posted_race.cpp, a race on purpose (label tsan, and in a window under Xvfb), and
# fails unless that one IS reported: the suppressions must never hide our own code. Extra
# arguments go to CMake.
# Usage: scripts/tsan.sh [cmake-arguments ...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${TSAN_BUILD_DIR:-build-tsan}

scripts/deps.sh
cmake --preset tsan -B "$build" -DGPS_WERROR="${GPS_WERROR:-OFF}" "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target reader_tests serial_tests live_tests fault_tests \
  fault_source_tests net_source_tests console_live_tests tsan_posted_race

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan.supp"
# One at a time: the tests wait on threads, and a loaded machine only makes them slower.
ctest --test-dir "$build" --output-on-failure -L 'reader|serial|live|faults|tsan|net'

# One threaded window test under the real X protocol, as on a desktop: Xvfb, the xcb plugin and
# accessibility on, with a session bus and an AT-SPI bus of its own (scripts/a11y-session.sh),
# so that the xcb plugin's event thread and Qt's D-Bus bridge run beside the capture reader. The
# reader wakes the window through a descriptor the tool sees (ui/support/thread_wake); a queued
# call's hand-off went through GLib's dispatcher and Qt's futex locks, unseen, and was reported
# as a race here. timeout ends the whole step's process group should it hang.
under_x() {
  QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 timeout --kill-after=10 600 \
    xvfb-run -a scripts/a11y-session.sh "$@"
}
echo "tsan: the live window tests under Xvfb, accessibility on"
under_x "$build/tests/ui/live_tests" --gtest_filter='LiveFormTest.*'
# The race on purpose, in a shown window there: the suppressions that step needs must not hide
# it. Every report is printed, so that one on Qt's own task object cannot stop the run first.
echo "tsan: the race on purpose, in a window under Xvfb"
out=$(TSAN_OPTIONS=${TSAN_OPTIONS/halt_on_error=1/halt_on_error=0} \
  under_x "$build/tests/tsan/tsan_posted_race" --window 2>&1) || true
if ! grep -q 'SUMMARY: ThreadSanitizer: data race [^ ]*posted_race\.cpp' <<<"$out"; then
  printf '%s\n' "$out"
  echo "tsan: the race on purpose was not reported under Xvfb: the suppressions hide our code" >&2
  exit 1
fi
echo "tsan: no report from our code; the race on purpose reported offscreen and under Xvfb"
