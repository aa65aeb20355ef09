// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Which terminal a device node or an open descriptor really is. Some nodes are names for
// another terminal: /dev/tty is the opener's controlling terminal, /dev/console and /dev/tty0
// the console, so their own device number says nothing about who holds what they lead to.

#include <sys/types.h>

#include <optional>

namespace gps {

enum class DeviceKind {
  kOther,        // possibly a serial device: opened and checked further
  kAlias,        // /dev/tty, /dev/console, /dev/tty0: a name for another terminal
  kNotTerminal,  // known not to be a serial line: /dev/ptmx, a virtual console, /dev/null ...
};

// Classifies a character device by its number alone; sysfsRoot's dev/char/MAJOR:MINOR tells
// the class of devices the kernel lists there (a tty's class is "tty").
DeviceKind KindOfDevice(dev_t rdev, const char* sysfsRoot = "/sys");

// The terminal an open terminal descriptor is on, as the kernel sees it (TIOCGDEV); none
// where the kernel does not answer.
std::optional<dev_t> RealTerminal(int fd);

// This program's own terminal: its standard input, output or error is on rdev, or rdev is its
// controlling terminal.
bool IsOwnTerminal(dev_t rdev);

}  // namespace gps
