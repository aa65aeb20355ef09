// SPDX-License-Identifier: BSD-2-Clause
#include "sources/stream_read.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace gps {

StreamReader::StreamReader(int fd, StreamWait wait)
    : fd_(fd), wait_(wait), giveUp_(Clock::now() + wait.most) {}

ssize_t StreamReader::Read(uint8_t* dest, std::size_t n) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(giveUp_ - Clock::now()).count();
    if (left <= 0) return 0;
    // Poll before reading: a pipe whose writer has not come yet reads as ended, where poll
    // waits for it (and tells a writer that came and went by a hang-up).
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<int64_t>(left, wait_.quiet.count())));
    if (ready < 0) {
      if (errno == EINTR) continue;
      return -errno;
    }
    if (ready == 0) return 0;  // silence
    const ssize_t got = ::read(fd_, dest, n);
    if (got >= 0) return got;
    if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) return -errno;
  }
}

bool StreamReader::HasMoreNow() {
  uint8_t b = 0;
  ssize_t got = 0;
  do {
    got = ::read(fd_, &b, 1);
  } while (got < 0 && errno == EINTR);
  return got > 0;
}

}  // namespace gps
