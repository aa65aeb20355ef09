#!/usr/bin/env bash
# Installs the Debian packages that are missing, by set:
#   run   building and running the program: compiler, CMake, Ninja, Qt, fonts, Qt's translations
#   test  besides those, what the tests, sanitizers, fuzzers, benchmarks and the package need
# Usage: scripts/deps.sh [--run|--test] [extra-package ...]   (default --test)
set -euo pipefail

# libqt6svg6: the build renders the window icon from the SVG icon. qt6-svg-dev: the module that
# saves pictures as SVG, loaded only when one is saved.
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libqt6svg6 qt6-svg-dev
  fonts-dejavu-core fonts-liberation qt6-translations-l10n
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev ccache
  desktop-file-utils appstream man-db libxml2-utils dpkg-dev
  gpsbabel python3
  xvfb xauth
)

set_name=test
case "${1:-}" in
  --run) set_name=run; shift ;;
  --test) shift ;;
esac
packages=("${run_packages[@]}")
[ "$set_name" = test ] && packages+=("${test_packages[@]}")
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
