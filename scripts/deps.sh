#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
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
