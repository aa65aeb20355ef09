#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Makes the Debian package the Debian way (debian/, `dpkg-buildpackage -b -us -uc`: Debian's
# build and hardening flags, only the program built) from a copy of this checkout, and
# inspects it: its control data and file list are printed, and the run fails when a file the
# program needs or a dependency is missing.
# Usage: scripts/package.sh [BUILD_DIR]
#   without BUILD_DIR: the package is made in build-package/;
#   with BUILD_DIR: in BUILD_DIR/package/ (scripts/test.sh and the install test use build/).
# A package already made from the same files is kept, so the test and the script build once.
# Install the result with: sudo apt-get install ./build-package/gps-capture_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:+$1/package}
out=${out:-build-package}
scripts/deps.sh --run debhelper dpkg-dev
mkdir -p "$out"
out=$(cd "$out" && pwd)

# The checkout's files, without build trees, this package folder and version control: what a
# source package holds.
inside=$(realpath --relative-to=. "$out")
[[ $inside == ..* ]] && inside=.git
sources() {
  tar -C . --anchored --exclude=./.git --exclude="./$inside" --exclude='./build*' --exclude=./fuzz-out \
    --exclude='./obj-*' --exclude=./debian/.debhelper --exclude=./debian/gps-capture \
    --exclude=./debian/files --exclude='./debian/*.substvars' --exclude=./debian/debhelper-build-stamp \
    --sort=name "$@" -cf - .
}
stamp=$(sources --mtime=@0 --owner=0 --group=0 --numeric-owner | sha256sum | cut -d' ' -f1)
arch=$(dpkg-architecture -qDEB_HOST_ARCH)
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
deb=$out/gps-capture_${version}_${arch}.deb
if [ -f "$deb" ] && [ "$(cat "$out/sources.sha256" 2>/dev/null)" = "$stamp" ]; then
  echo "== $deb is made from these files already"
else
  rm -rf "$out/src" "$out"/gps-capture*_"$version"_* "$out/sources.sha256"
  mkdir "$out/src"
  sources | tar -C "$out/src" -xf -
  if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
  fi
  if [ -n "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
    # debhelper gives the build a HOME of its own: the cache stays where it was.
    export CCACHE_DIR=${CCACHE_DIR:-$(ccache -k cache_dir)}
    export CCACHE_BASEDIR=$out/src CCACHE_NOHASHDIR=true
  fi
  export DEB_BUILD_OPTIONS="parallel=$(nproc) ${DEB_BUILD_OPTIONS:-}"
  (cd "$out/src" && dpkg-buildpackage -b -us -uc >"$out/build.log" 2>&1) ||
    { tail -n 60 "$out/build.log"; echo "dpkg-buildpackage failed: $out/build.log"; exit 1; }
  rm -rf "$out/src"
  echo "$stamp" >"$out/sources.sha256"
fi

echo "== dpkg-deb -I $deb"
dpkg-deb -I "$deb"
echo "== dpkg-deb -c $deb"
dpkg-deb -c "$deb"

problems=0
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
id=org.example.gps_capture
expected=(./usr/bin/gps-capture "./usr/lib/$multiarch/gps-capture/libgps_picture_svg.so"
  "./usr/share/applications/$id.desktop" "./usr/share/icons/hicolor/scalable/apps/$id.svg"
  "./usr/share/metainfo/$id.metainfo.xml" ./usr/share/man/man1/gps-capture.1.gz
  ./usr/share/doc/gps-capture/copyright ./usr/share/doc/gps-capture/changelog.gz
  ./usr/share/doc/gps-capture/examples/garmin17n.gps)
for size in 48 64 128 256; do
  expected+=("./usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
for f in "${expected[@]}"; do
  grep -qx -- "$f" <<<"$files" || { echo "package lacks $f"; problems=$((problems + 1)); }
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 qt6-qpa-plugins; do
  grep -qE "(^|, )${d//+/\\+}( |,|$)" <<<"$depends" || { echo "package does not depend on $d"; problems=$((problems + 1)); }
done
[ "$problems" -eq 0 ] || exit 1
echo "package: $deb"
