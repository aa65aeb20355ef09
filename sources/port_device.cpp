#include "port_device.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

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

// Another opener holds the terminal exclusively. Kernels without the query count as free.
bool HeldExclusively(int fd) {
#ifdef TIOCGEXCL
  int exclusive = 0;
  return ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
#else
  (void)fd;
  return false;
#endif
}

}  // namespace

int OpenDeviceLocked(const std::string& path) {
  if (path.empty()) return -1;
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  if (!::isatty(fd) || HeldExclusively(fd) || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool MakeDeviceExclusive(int fd) {
  return ::ioctl(fd, TIOCEXCL) == 0;
}

void MakeReceiverTermios(termios& t) {
  t.c_iflag &= ~kRawIflagOff;
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~kRawLflagOff;
  t.c_cflag &= ~kCflagMask;
  t.c_cflag |= kCflagWanted;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  ::cfsetispeed(&t, B9600);
  ::cfsetospeed(&t, B9600);
}

bool ApplyTermios(int fd, const termios& wanted) {
  if (::tcsetattr(fd, TCSANOW, &wanted) != 0) return false;
  // tcsetattr succeeds when any part was taken; the port is only of use with all of it.
  termios got{};
  if (::tcgetattr(fd, &got) != 0) return false;
  return (got.c_iflag & kRawIflagOff) == 0 && (got.c_oflag & OPOST) == 0 &&
         (got.c_lflag & kRawLflagOff) == 0 && (got.c_cflag & kCflagMask) == kCflagWanted &&
         ::cfgetispeed(&got) == B9600 && ::cfgetospeed(&got) == B9600;
}

void CloseDevice(int fd) {
  if (fd < 0) return;
  ::ioctl(fd, TIOCNXCL);
  ::close(fd);
}

}  // namespace gps
