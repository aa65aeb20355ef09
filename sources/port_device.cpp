// SPDX-License-Identifier: BSD-2-Clause
#include "sources/port_device.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "sources/port_claim.h"
#include "sources/port_speed.h"

namespace gps {
namespace {

constexpr tcflag_t kRawIflagOff = IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON |
                                  IXOFF
#ifdef IUCLC
                                  | IUCLC
#endif
    ;
constexpr tcflag_t kRawLflagOff = ECHO | ECHONL | ICANON | ISIG | IEXTEN;
constexpr tcflag_t kCflagMask = CSIZE | PARENB | CSTOPB | CREAD | CLOCAL;
constexpr tcflag_t kCflagWanted = CS8 | CREAD | CLOCAL;

}  // namespace

int OpenDeviceLocked(const std::string& path) {
  return ClaimPort(path, PortUse()).fd;
}

bool MakeDeviceExclusive(int fd) {
  return ::ioctl(fd, TIOCEXCL) == 0;
}

void MakeReceiverTermios(termios& t, uint32_t baud) {
  t.c_iflag &= ~kRawIflagOff;
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~kRawLflagOff;
  t.c_cflag &= ~kCflagMask;
  t.c_cflag |= kCflagWanted;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, TermiosSpeed(baud));
  ::cfsetospeed(&t, TermiosSpeed(baud));
}

bool ApplyTermios(int fd, const termios& wanted) {
  if (::tcsetattr(fd, TCSANOW, &wanted) != 0) return false;
  // tcsetattr succeeds when any part was taken; the port is only of use with all of it.
  termios got{};
  if (::tcgetattr(fd, &got) != 0) return false;
  return (got.c_iflag & kRawIflagOff) == 0 && (got.c_oflag & OPOST) == 0 &&
         (got.c_lflag & kRawLflagOff) == 0 && (got.c_cflag & kCflagMask) == kCflagWanted &&
         ::cfgetispeed(&got) == ::cfgetispeed(&wanted) &&
         ::cfgetospeed(&got) == ::cfgetospeed(&wanted);
}

void CloseDevice(int fd) {
  if (fd < 0) return;
  ::ioctl(fd, TIOCNXCL);
  ::close(fd);
}

}  // namespace gps
