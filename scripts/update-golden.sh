#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Writes anew the golden files beside every recording of tests/data/corpus: <name>.golden,
# what the window shows after loading it, and <name>.decoded, what the analysis window shows
# of each of its sentences. Review the diff before committing it.
# Usage: scripts/update-golden.sh   (builds build/ first)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset default >/dev/null
cmake --build build --target golden_view_writer decoded_view_writer >/dev/null
build/tests/sources/golden_view_writer tests/data/corpus/*.gps
build/tests/ui/decoded_view_writer tests/data/corpus/*.gps
git status --short tests/data/corpus
