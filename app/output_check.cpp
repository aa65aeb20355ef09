// SPDX-License-Identifier: BSD-2-Clause
#include "app/output_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gps::app {

bool WriteAll(std::FILE* out, std::string_view text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  return Flushed(out) && written;
}

bool Flushed(std::FILE* out) {
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

int OutputFailed(std::FILE* err) {
  const int why = errno != 0 ? errno : EIO;
  std::fprintf(err, "gps-capture: cannot write to standard output: %s\n", std::strerror(why));
  return kOutputFailed;
}

void HoldStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // Opened read-only: the lowest free descriptor is fd itself.
    const int held = ::open("/dev/null", O_RDONLY);
    if (held >= 0 && held != fd) ::close(held);
  }
}

}  // namespace gps::app
