// SPDX-License-Identifier: BSD-2-Clause
#include "sources/port_read.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace gps {

int WaitAndRead(int wake, int fd, uint8_t* dest, uint16_t n) {
  for (;;) {
    // poll() passes over entries whose descriptor is negative.
    pollfd fds[2] = {{wake, POLLIN, 0}, {fd, POLLIN, 0}};
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return 0;
    }
    if (fds[0].revents != 0) return 0;
    if ((fds[1].revents & POLLIN) != 0) {
      const ssize_t got = ::read(fd, dest, n);
      if (got > 0) return static_cast<int>(got);
      if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    }
    return kHungUp;
  }
}

void WaitForWake(int wake) {
  pollfd p{wake, POLLIN, 0};
  while (::poll(&p, 1, -1) < 0 && errno == EINTR) {
  }
}

int GatherMore(int wake, int fd, uint8_t* dest, uint16_t n, int settleMs) {
  if (fd < 0 || n == 0) return 0;
  pollfd w{wake, POLLIN, 0};
  // Sleeps unless woken: a pause, the end or a change of the port cuts the gathering short.
  while (::poll(&w, 1, settleMs) < 0 && errno == EINTR) {
  }
  if (w.revents != 0) return 0;
  // The port is open without blocking: a read with nothing queued returns at once.
  const ssize_t got = ::read(fd, dest, n);
  return got > 0 ? static_cast<int>(got) : 0;
}

}  // namespace gps
