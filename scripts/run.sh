#!/usr/bin/env bash
# Installs what is missing, builds, and opens the program's window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
exec build/app/gps-capture
