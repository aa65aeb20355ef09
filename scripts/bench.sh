#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Builds the program and its performance suite in Release into build-bench/ (or
# $BENCH_BUILD_DIR) and runs every measurement, offscreen. Each figure is printed with its
# target and whether it holds; the summary at the end repeats them. Exits non-zero when a
# target is missed or a measurement fails. Logs: <build>/bench-logs/.
# Usage: scripts/bench.sh [repetitions]   (default 5: the median of that many runs is used)
# With MINMEA_DIR set to a checkout of minmea (a peer's NMEA decoder), bench_core decodes the
# same store with it too and compares; minmea is built into the bench build only.
# The figures side by side with gpsmon on an X display: scripts/bench-peers.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BENCH_BUILD_DIR:-build-bench}
reps=${1:-5}

scripts/deps.sh
minmea=()
if [ -n "${MINMEA_DIR:-}" ] && [ -f "$MINMEA_DIR/minmea.c" ]; then
  minmea=(-DGPS_MINMEA_DIR="$(cd "$MINMEA_DIR" && pwd)")
fi
cmake --preset bench -B "$build" -DGPS_WERROR="${GPS_WERROR:-OFF}" "${minmea[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target perf_suite

export QT_QPA_PLATFORM=offscreen
logs="$build/bench-logs"
mkdir -p "$logs"
b="$build/bench"
gbench=(--benchmark_color=false --benchmark_repetitions="$reps"
  --benchmark_enable_random_interleaving=true
  --benchmark_report_aggregates_only=true)

failed=0
run() {
  local name=$1
  shift
  echo "== $name"
  if ! "$@" >"$logs/$name.log" 2>"$logs/$name.err"; then failed=1; fi
  grep -E '^(TARGET|FIGURE) ' "$logs/$name.log" || echo "   (no figures: see $logs/$name.err)"
}

echo "machine: $(nproc) cores, $(uname -m), load average $(cut -d' ' -f1-3 /proc/loadavg)"
# On one core, so that the decoding and minmea's (when built) run alike.
run core taskset -c "$(($(nproc) - 1))" "$b/bench_core" "${gbench[@]}"
run window "$b/perf_form" "${gbench[@]}"
run pictures "$b/perf_pictures" "${gbench[@]}"
# The raw view against QPlainTextEdit in its place (see "The program's own widgets").
run widgets "$b/perf_widgets" $((reps * 2 - 1))
run port_use "$b/perf_port_use" 500 10
run live "$b/perf_live"
# The analysis window open against closed, 960 B/s for 60 s: rounds of three captures at once.
run analysis_live "$b/perf_analysis_live" 60 $(((reps + 3) / 2))
# "Команды приёмнику": a command to its acknowledgement shown, through the port and gpsd.
run console "$b/perf_console" $((reps * 4))
run startup "$b/perf_startup" --plugins "$b/plugins" --app "$build/app/gps-capture" \
  --empty "$b/perf_empty_window" --text "$b/perf_text_window" --text-size 759x719 \
  --driver "$b/perf_load_driver" \
  --runs $((reps * 3))
run export "$b/perf_export" --app "$build/app/gps-capture" --runs $((reps * 3))
# Ten minutes at 115200 baud, continuous, logged, with Наблюдение open against closed.
run session_live "$b/perf_session_live" 600
# A day of NMEA at 115200 baud through the session statistics; --report against --summary.
run session_day "$b/perf_session" day 24
run session_report "$b/perf_session" report --app "$build/app/gps-capture" --runs "$reps"
# --check over 100 MB against --summary over the same file.
run check "$b/perf_check" --app "$build/app/gps-capture" --runs "$reps"
# --summary and --export as streams: 100 MB against 100 KB, memory and time per megabyte.
run stream "$b/perf_stream" --app "$build/app/gps-capture" --runs "$reps"
# Through gpsd and through a pty side by side: 60 s at 960 B/s, a full store, 200 sentences.
run gpsd "$b/perf_gpsd" 60
# The end of the program reading through gpsd, from SIGTERM or the window's close, in each state.
run gpsd_exit "$b/perf_gpsd_exit" "$b/perf_exit_driver" "$reps"
# NMEA over TCP and UDP against a pty: 60 s at 960 B/s each.
run net "$b/perf_net" 60
# A recording replayed at x1 for 60 s, and as fast as taken, against a pty receiver.
run replay "$b/perf_replay" 60 $((reps * 3))
# --send to the receiver simulator and its acknowledgement seen, straight and through gpsd.
run send "$b/perf_send" "$build/app/gps-capture" $((reps * 3))

echo
echo "== summary (figure, value, target, verdict)"
all=("$logs"/core.log "$logs"/port_use.log "$logs"/window.log "$logs"/pictures.log "$logs"/live.log
  "$logs"/analysis_live.log "$logs"/console.log "$logs"/startup.log "$logs"/export.log "$logs"/check.log "$logs"/stream.log
  "$logs"/session_live.log "$logs"/session_day.log "$logs"/session_report.log "$logs"/gpsd.log
  "$logs"/gpsd_exit.log "$logs"/net.log "$logs"/replay.log "$logs"/send.log)
grep -h -E '^TARGET ' "${all[@]}" | sed 's/^TARGET  //' | sort -s -n -k1,1
missed=$(cat "${all[@]}" | grep -c -E '^TARGET .*MISSED$' || true)
echo "targets missed: $missed"
[ "$failed" -eq 0 ] && [ "$missed" -eq 0 ]
