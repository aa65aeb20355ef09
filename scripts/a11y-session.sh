#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Runs a command in an accessibility set-up of its own, as a desktop session has it: a private
# D-Bus session bus (dbus-run-session) with the AT-SPI bus launcher on it, so that Qt's
# accessibility bridge finds the AT-SPI bus and talks to it as it does for a screen reader.
# Needs an X display (run it under xvfb-run). Works as root, with no terminal and with no
# session of the caller's. The session bus ends with dbus-run-session, the launcher is ended
# here by its process id, and the AT-SPI bus and its registry, which the launcher and that bus
# start, end with them; the buses' sockets go into a temporary folder, removed afterwards.
# Exits with the command's status.
# As root in a container, each dbus-daemon says it failed to raise its descriptor limit; that
# is harmless.
# Usage: scripts/a11y-session.sh COMMAND [ARGUMENT ...]
set -euo pipefail
# Given the AT-SPI bus's address, Qt 6.4 connects before its bridge listens and never
# registers: it is to find the bus through the session bus, as on a desktop.
unset AT_SPI_BUS_ADDRESS

if [ -z "${A11Y_SESSION_BUS_OWNED:-}" ]; then
  runtime=$(mktemp -d)  # 0700, for the session bus and the AT-SPI bus
  trap 'rm -rf "$runtime"' EXIT
  status=0
  # dbus-run-session ends its bus when the command ends.
  XDG_RUNTIME_DIR=$runtime A11Y_SESSION_BUS_OWNED=1 dbus-run-session -- "$0" "$@" || status=$?
  exit "$status"
fi
unset A11Y_SESSION_BUS_OWNED

launcher_path=
for p in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
  [ -x "$p" ] && launcher_path=$p && break
done
if [ -z "$launcher_path" ]; then
  echo "a11y-session: at-spi-bus-launcher not found (package at-spi2-core)" >&2
  exit 1
fi
# The launcher starts the AT-SPI bus at once; ended, it ends that bus too.
"$launcher_path" --launch-immediately &
launcher=$!
end_launcher() {
  kill "$launcher" 2>/dev/null || true
  wait "$launcher" 2>/dev/null || true
}
trap end_launcher EXIT

has_owner() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true'
}
for _ in $(seq 100); do
  has_owner && break
  sleep 0.1
done
if ! has_owner; then
  echo "a11y-session: the AT-SPI bus launcher did not come up within 10 s" >&2
  exit 1
fi
status=0
"$@" || status=$?
exit "$status"
