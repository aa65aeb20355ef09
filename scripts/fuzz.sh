#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Builds the libFuzzer targets of fuzz/ with clang into build-fuzz/ (or $FUZZ_BUILD_DIR) and
# runs each for a bounded time, seeded from the recorded receiver files. The seeds are copied
# into a corpus folder inside the build folder, so the sources are never written.
# Exits non-zero when any target reports a finding; the input is kept under fuzz-findings/.
# Usage: scripts/fuzz.sh [seconds-per-target]   (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
build=${FUZZ_BUILD_DIR:-build-fuzz}

scripts/deps.sh
cmake --preset fuzz -B "$build" -DGPS_WERROR="${GPS_WERROR:-OFF}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"

# Operations on the store come from short inputs; file contents reach past the store's
# 100000 bytes (the file target also repeats its input to make longer files). The reader's
# script runs a thread per input, so it is kept short. gpsd's stream reaches past its longest
# line of 4096 bytes.
declare -A max_len=([store_selection_fuzz]=8192 [file_load_fuzz]=300000 [cp1251_fuzz]=256 \
  [reader_fuzz]=512 [nmea_decode_fuzz]=4096 [gpsd_road_fuzz]=16384 [sentence_checks_fuzz]=4096 \
  [command_fuzz]=1024)
passed=0
failed=0
for target in store_selection_fuzz file_load_fuzz cp1251_fuzz reader_fuzz nmea_decode_fuzz \
  gpsd_road_fuzz sentence_checks_fuzz command_fuzz; do
  corpus="$build/fuzz-corpus/$target"
  findings="$build/fuzz-findings/$target"
  log="$build/fuzz-logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  for seed in tests/data/corpus/*.gps; do
    [ -e "$corpus/$(basename "$seed")" ] || cp "$seed" "$corpus/"
  done
  echo "== $target: ${seconds} s"
  if "$build/fuzz/$target" "$corpus" -max_total_time="$seconds" -max_len="${max_len[$target]}" \
    -timeout=30 -print_final_stats=1 -artifact_prefix="$findings/" >"$log" 2>&1; then
    passed=$((passed + 1))
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -1 || true
    grep -E '^stat::number_of_executed_units' "$log" || true
  else
    failed=$((failed + 1))
    echo "FINDING in $target (log: $log, inputs: $findings/):"
    tail -n 60 "$log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
