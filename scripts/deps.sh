#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Installs the Debian packages that are missing, by set:
#   run   building and running the program: compiler, CMake, Ninja, Qt, fonts, Qt's translations
#   test  besides those, what the tests, sanitizers, fuzzers, benchmarks and the package need
#   arm64 besides those, the cross-build for arm64 and its tests under qemu-user
#         (scripts/arm64.sh): the cross compiler and the arm64 libraries of multiarch
# Usage: scripts/deps.sh [--run|--test|--arm64] [extra-package ...]   (default --test)
set -euo pipefail

# libqt6svg6: the build renders the window icon from the SVG icon. qt6-svg-dev: the module that
# saves pictures as SVG, loaded only when one is saved.
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libqt6svg6 qt6-svg-dev
  fonts-dejavu-core fonts-liberation qt6-translations-l10n
)
# locales: localedef, for the test that decodes under a Russian locale made in a temporary folder.
# dbus-daemon, dbus-bin and at-spi2-core: the private session bus and AT-SPI bus of
# scripts/a11y-session.sh, for the window tests scripts/tsan.sh runs under Xvfb.
# debhelper (with dpkg-dev) builds the Debian package; lintian, devscripts' hardening-check and
# file check it in the install test.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev ccache
  desktop-file-utils appstream man-db libxml2-utils dpkg-dev debhelper lintian devscripts file
  gpsd gpsd-clients
  gpsbabel python3
  xvfb xauth
  dbus-daemon dbus-bin at-spi2-core
  locales
)
# The arm64 builds of what the run and test sets give the host: Qt with its SVG module and
# platform plugins (the tests run offscreen), OpenGL's headers that Qt's Gui asks for, and
# Google Test. moc and uic are the host's. qemu-user runs the built programs, named by the
# build as its emulator: no binfmt registration is made or needed.
arm64_packages=(
  g++-aarch64-linux-gnu qemu-user
  qt6-base-dev:arm64 qt6-qpa-plugins:arm64 libgl-dev:arm64 libqt6svg6:arm64 qt6-svg-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64
)

set_name=test
case "${1:-}" in
  --run) set_name=run; shift ;;
  --test) shift ;;
  --arm64) set_name=arm64; shift ;;
esac
packages=("${run_packages[@]}")
[ "$set_name" != run ] && packages+=("${test_packages[@]}")
[ "$set_name" = arm64 ] && packages+=("${arm64_packages[@]}")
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
# The arm64 packages come from the same archive once dpkg takes that architecture; the host's
# own packages of the same names must be at the same version, so apt may upgrade them.
if [[ " ${missing[*]} " == *":arm64 "* ]] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo[@]}" dpkg --add-architecture arm64
fi
"${sudo[@]}" apt-get update -q

# gpsd is for the tests, which start their own on pseudo-terminals: installing it must start
# no daemon that would take this machine's serial devices. A policy-rc.d answering 101 keeps
# the package's scripts from starting services while it is installed; one made here is
# removed afterwards.
policy=/usr/sbin/policy-rc.d
made_policy=no
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\n# Left by scripts/deps.sh while it installs; no service starts.\nexit 101\n' |
    "${sudo[@]}" tee "$policy" >/dev/null
  "${sudo[@]}" chmod 755 "$policy"
  made_policy=yes
fi
remove_policy() { [ "$made_policy" = yes ] && "${sudo[@]}" rm -f "$policy"; made_policy=no; }
trap remove_policy EXIT
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
remove_policy

# Under systemd, gpsd.socket would start gpsd on the first client (hotplug too): stopped and
# disabled, so that only the tests' own gpsd runs.
if [ -d /run/systemd/system ] && systemctl list-unit-files gpsd.socket >/dev/null 2>&1; then
  "${sudo[@]}" systemctl disable --now gpsd.socket gpsd.service >/dev/null 2>&1 || true
fi
# Installed here for the tests: the package's hotplug rule is kept from starting gpsd on a USB
# receiver plugged in later.
if [[ " ${missing[*]} " == *" gpsd "* ]] && [ -f /etc/default/gpsd ]; then
  "${sudo[@]}" sed -i 's/^USBAUTO=.*/USBAUTO="false"/' /etc/default/gpsd
fi
