// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Writes all of a buffer to a descriptor, however the kernel splits the writes; false when a
// write fails (a reader gone, a full disk).

#include <unistd.h>

#include <cstdint>
#include <span>
#include <string_view>

namespace gps::test {

inline bool WriteAll(int fd, std::span<const uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

inline bool WriteAll(int fd, std::string_view text) {
  return WriteAll(fd, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

}  // namespace gps::test
