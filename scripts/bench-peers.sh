#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# The live figures side by side with gpsmon (gpsd-clients in tmux, the text-mode floor), on a
# private Xvfb, through the peers tools (PEERS_TOOLS, default ../shared/tools/peers; see their
# README): wake-ups and CPU at 960 B/s in 8-byte writes, the analysis window open on its list
# and on "Спутники" against closed, a silent port, and 100 KB written flat out. Every program
# runs in a mount namespace of its own with a pseudo-terminal bound over /dev/ttyS0.
# Needs: gpsd-clients tmux xvfb x11-utils xdotool imagemagick libx11-dev libxdamage-dev
# libxfixes-dev. Usage: scripts/bench-peers.sh [rounds]   (default 2; about 4 minutes a round)
set -euo pipefail
cd "$(dirname "$0")/.."
tools=$(cd "${PEERS_TOOLS:-../shared/tools/peers}" && pwd)
rounds=${1:-2}
export PEERS_DIR=${PEERS_DIR:-$(mktemp -d)}
mkdir -p "$PEERS_DIR/tools"
ln -sfn "$PWD" "$PEERS_DIR/main"
cmake --preset bench >/dev/null
cmake --build --preset bench --target gps-capture perf_empty_window perf_text_window
for x in xwatch xwatch_raw; do
  cc -O2 -o "$PEERS_DIR/tools/$x" "$tools/$x.c" -lX11 -lXdamage -lXfixes
done
python3 "$tools/make_corpus_nmea.py" >/dev/null
display=:$((300 + $$ % 600))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp &
echo $! >"$PEERS_DIR/xvfb.pid"
trap 'kill "$(cat "$PEERS_DIR/xvfb.pid")"' EXIT
export DISPLAY=$display
sleep 1
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); records in $PEERS_DIR"
PEERS_MAX_PROGS=gps-capture,gpsmon python3 "$tools/peers.py" max 3 "$PEERS_DIR/max.jsonl" \
  >"$PEERS_DIR/max.out"
PEERS_IDLE_S=10 PEERS_FEED_S=30 PEERS_LIVE_PROGS=gps-capture,gpsmon,gps-capture-ana,gps-capture-sky \
  python3 "$tools/peers.py" live "$rounds" "$PEERS_DIR/live.jsonl" >"$PEERS_DIR/live.out"
python3 bench/peers_figures.py "$PEERS_DIR/live.jsonl" "$PEERS_DIR/max.jsonl"
