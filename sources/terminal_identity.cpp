// SPDX-License-Identifier: BSD-2-Clause
#include "sources/terminal_identity.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace gps {
namespace {

constexpr unsigned kTtyMajor = 4;     // virtual consoles below minor 64, then ttyS
constexpr unsigned kTtyAuxMajor = 5;  // /dev/tty, /dev/console, /dev/ptmx
constexpr unsigned kFirstSerialMinor = 64;

// The kernel's 32-bit encoding of a device number (TIOCGDEV, /proc/PID/stat's tty_nr).
dev_t DecodeKernelDevice(unsigned value) {
  return makedev((value & 0xfff00U) >> 8, (value & 0xffU) | ((value >> 12) & 0xfff00U));
}

// The device number of the controlling terminal, 0 when there is none.
dev_t ControllingTerminal() {
  std::ifstream in("/proc/self/stat");
  const std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // "pid (comm) state ppid pgrp session tty_nr ...", where comm may hold spaces and ")".
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 1));
  std::string state;
  long ppid = 0;
  long pgrp = 0;
  long session = 0;
  long long tty = 0;
  if (!(fields >> state >> ppid >> pgrp >> session >> tty) || tty == 0) return 0;
  return DecodeKernelDevice(static_cast<unsigned>(tty));
}

}  // namespace

DeviceKind KindOfDevice(dev_t rdev, const char* sysfsRoot) {
  const unsigned maj = major(rdev);
  const unsigned min = minor(rdev);
  if (maj == kTtyAuxMajor && min <= 1) return DeviceKind::kAlias;        // /dev/tty, /dev/console
  if (maj == kTtyMajor && min == 0) return DeviceKind::kAlias;           // /dev/tty0
  if (maj == kTtyAuxMajor && min == 2) return DeviceKind::kNotTerminal;  // /dev/ptmx
  if (maj == kTtyMajor && min < kFirstSerialMinor) return DeviceKind::kNotTerminal;
  // Devices the kernel lists with a class other than tty (memory devices like /dev/null,
  // sound, input ...). Pseudo-terminals are not listed at all and stay possible.
  const std::string link = std::string(sysfsRoot) + "/dev/char/" + std::to_string(maj) + ":" +
                           std::to_string(min) + "/subsystem";
  char target[256];
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  if (n > 0) {
    const std::string cls(target, static_cast<std::size_t>(n));
    const auto slash = cls.rfind('/');
    if (cls.substr(slash == std::string::npos ? 0 : slash + 1) != "tty") {
      return DeviceKind::kNotTerminal;
    }
  }
  return DeviceKind::kOther;
}

std::optional<dev_t> RealTerminal(int fd) {
#ifdef TIOCGDEV
  unsigned int value = 0;
  if (::ioctl(fd, TIOCGDEV, &value) == 0) return DecodeKernelDevice(value);
#else
  (void)fd;
#endif
  return std::nullopt;
}

bool IsOwnTerminal(dev_t rdev) {
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) continue;
    // Standard input may itself be opened through an alias such as /dev/tty.
    const dev_t on = ::isatty(fd) ? RealTerminal(fd).value_or(st.st_rdev) : st.st_rdev;
    if (on == rdev) return true;
  }
  return ControllingTerminal() == rdev;
}

}  // namespace gps
