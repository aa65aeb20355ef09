#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Makes the Debian package with cpack (dependencies from dpkg-shlibdeps) and inspects it:
# its control data and file list are printed, and the run fails when a file the program
# needs or a dependency is missing.
# Usage: scripts/package.sh [BUILD_DIR]
#   without BUILD_DIR: builds the program in Release into build-package/ first;
#   with BUILD_DIR: packages that build as it is configured (the test command uses build/).
# Install the result with: sudo apt-get install ./build-package/gps-capture_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -n "${1:-}" ]; then
  build=$1
  scripts/deps.sh
else
  build=${PACKAGE_BUILD_DIR:-build-package}
  scripts/deps.sh --run dpkg-dev
  if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
  fi
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DGPS_BUILD_TESTS=OFF -DGPS_BUILD_BENCH=OFF -DGPS_BUILD_FUZZ=OFF >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target gps-capture
rm -f "$build"/gps-capture_*.deb
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
deb=$(ls "$PWD/$build"/gps-capture_*.deb)

echo "== dpkg-deb -I $deb"
dpkg-deb -I "$deb"
echo "== dpkg-deb -c $deb"
dpkg-deb -c "$deb"

problems=0
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for f in ./usr/bin/gps-capture ./usr/share/applications/org.example.GpsCapture.desktop \
  ./usr/share/icons/hicolor/scalable/apps/org.example.GpsCapture.svg \
  ./usr/share/metainfo/org.example.GpsCapture.metainfo.xml ./usr/share/man/man1/gps-capture.1; do
  grep -qx -- "$f" <<<"$files" || { echo "package lacks $f"; problems=$((problems + 1)); }
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
  grep -qE "(^|, )${d//+/\\+}( |,|$)" <<<"$depends" || { echo "package does not depend on $d"; problems=$((problems + 1)); }
done
[ "$problems" -eq 0 ] || exit 1
echo "package: $deb"
