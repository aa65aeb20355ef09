# SPDX-License-Identifier: BSD-2-Clause
# Cross-builds for 64-bit ARM (the Raspberry Pi's Debian arm64) with Debian's cross compiler
# and the arm64 libraries of multiarch (dpkg --add-architecture arm64), which live in
# /usr/lib/aarch64-linux-gnu beside the host's: no sysroot. Qt's moc and uic come from the
# host's Qt, and the built programs (tests, the icon renderer of the build) run under
# qemu-user, which needs no binfmt registration when named as the emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

find_program(GPS_QEMU_AARCH64 qemu-aarch64 REQUIRED)
# The arm64 dynamic loader and libraries are installed at their multiarch places under /.
set(CMAKE_CROSSCOMPILING_EMULATOR "${GPS_QEMU_AARCH64};-L;/")

set(QT_HOST_PATH /usr CACHE PATH "The host's Qt, whose moc and uic the build runs")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")
