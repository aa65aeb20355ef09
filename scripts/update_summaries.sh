#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Writes the golden summary (gps-capture --summary) and session report (--report) of every
# recording in tests/data/corpus beside it as <name>.summary and <name>.report; the core tests
# compare against them. Run after a change to
# the summary's text, then read the diff before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-${BUILD_DIR:-build}/app/gps-capture}
[ -x "$program" ] || { echo "build gps-capture first ($program)" >&2; exit 2; }
program=$(realpath "$program")
cd tests/data/corpus
for f in *.gps; do
  status=0
  "$program" --summary "$f" >"${f%.gps}.summary" || status=$?
  # 1 only says some checksum is wrong or missing: the summary lists which.
  [ "$status" -le 1 ] || { echo "gps-capture --summary $f failed ($status)" >&2; exit 1; }
  "$program" --report "$f" >"${f%.gps}.report"
done
