#!/usr/bin/env bash
# SPDX-License-Identifier: BSD-2-Clause
# Cross-builds the whole project for arm64, the Debian of the Raspberry Pi and most boards a
# receiver hangs on, into build-arm64/ (preset "arm64": Debian's cross compiler, multiarch
# Qt, the host's moc and uic), and runs the suite under qemu-aarch64. There the sentence walk
# is the portable byte-wise one, which the suite then runs over the whole corpus. The tests
# labelled native-kernel are left out: they ask the kernel for what qemu-user does not pass
# on (TIOCGEXCL, TIOCGDEV, fanotify) or exec the program where only the emulator can run it.
# Installs what is missing first (scripts/deps.sh --arm64). GPS_WERROR=ON in the environment
# turns warnings into errors; compiles go through ccache when it is installed.
# Usage: scripts/arm64.sh
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --arm64
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ] && command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
fi
cmake --preset arm64 -DGPS_WERROR="${GPS_WERROR:-OFF}" >/dev/null
cmake --build build-arm64 --parallel "$(nproc)"
QT_QPA_PLATFORM=offscreen ctest --test-dir build-arm64 --output-on-failure --parallel "$(nproc)" \
  --label-exclude native-kernel
