#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Writes anew the golden files beside every recording of tests/data/corpus: <name>.golden,
# what the window shows after loading it, <name>.decoded, what the analysis window shows
# of each of its sentences, and <name>.check, what gps-capture --check finds in it. Review the
# diff before committing it: a false finding is mended in its rule, not in the golden file.
# Usage: scripts/update-golden.sh   (builds build/ first)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build build --target golden_view_writer decoded_view_writer gps-capture >/dev/null
build/tests/sources/golden_view_writer tests/data/corpus/*.gps
build/tests/ui/decoded_view_writer tests/data/corpus/*.gps
program=$(realpath build/app/gps-capture)
(
  cd tests/data/corpus
  for f in *.gps; do
    status=0
    "$program" --check "$f" >"${f%.gps}.check" || status=$?
    # 1 only says there are findings: the file lists them.
    [ "$status" -le 1 ] || { echo "gps-capture --check $f failed ($status)" >&2; exit 1; }
  done
)
git status --short tests/data/corpus
