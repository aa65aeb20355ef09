// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Reading an input that may never end (a pipe, a socket, a terminal) without waiting for it
// for ever: what it holds now and what follows while it keeps talking.

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace gps {

struct StreamWait {
  // Silence that ends the input: a writer quiet this long is taken as done.
  std::chrono::milliseconds quiet{200};
  // The most one load waits in all, however the writer trickles.
  std::chrono::milliseconds most{2000};
};

class StreamReader {
 public:
  // fd must be non-blocking; it stays the caller's.
  StreamReader(int fd, StreamWait wait);

  // Reads up to n bytes into dest. Returns how many were read (> 0), 0 at the input's end
  // (end of file, silence, or the whole wait used up), or -errno on failure.
  ssize_t Read(uint8_t* dest, std::size_t n);

  // Whether a byte is there right now, without waiting: after the store filled, it tells
  // whether the input had more. Takes that byte.
  bool HasMoreNow();

 private:
  using Clock = std::chrono::steady_clock;
  int fd_;
  StreamWait wait_;
  Clock::time_point giveUp_;
};

}  // namespace gps
