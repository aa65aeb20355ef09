// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A port read with a time limit, for tests: the test waits on a descriptor of its own on the
// port's terminal until bytes are queued, and only then reads them through the port's own
// ReadGathering, which hands queued bytes over at once. The limit is the test's: nothing
// cancels the port's read, so no cancel can outlive its read and end the next one early.

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "sources/byte_source.h"

namespace gps::test {

// Waits up to wait for bytes on terminal (the test's own descriptor of the terminal the port
// has open, such as Pty::slave()), then reads up to n of them through port.ReadGathering
// without gathering, which sets generation. Returns how many were read; 0 when none came in
// time, dest and generation then untouched.
inline int ReadWithin(ByteSource& port, int terminal, uint8_t* dest, uint16_t n,
                      std::chrono::milliseconds wait, uint64_t& generation) {
  pollfd p{terminal, POLLIN, 0};
  int ready = 0;
  while ((ready = ::poll(&p, 1, static_cast<int>(wait.count()))) < 0 && errno == EINTR) {
  }
  if (ready <= 0 || (p.revents & POLLIN) == 0) return 0;
  return port.ReadGathering(dest, n, 0, generation);
}

}  // namespace gps::test
