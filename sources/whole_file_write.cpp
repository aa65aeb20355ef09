// SPDX-License-Identifier: BSD-2-Clause
#include "sources/whole_file_write.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <span>

#include "sources/atomic_file.h"

namespace gps {

namespace {

std::optional<WriteFailure> FailureOf(const FileWriteResult& r) {
  if (r.ok()) return std::nullopt;
  if (r.error == FileWriteError::kIsDirectory) return WriteFailure{EISDIR, true};
  if (r.error == FileWriteError::kNotRegular) return WriteFailure{0, true};
  return WriteFailure{r.errnum};
}

}  // namespace

std::optional<WriteFailure> WriteWholeFile(const std::string& path, std::string_view bytes) {
  return FailureOf(WriteFileAtomically(
      path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size())));
}

std::optional<WriteFailure> WriteWholeFileFrom(const std::string& path, std::FILE* from) {
  return FailureOf(WriteFileAtomically(path, [from](int fd) {
    if (std::fflush(from) != 0 || std::fseek(from, 0, SEEK_SET) != 0) return false;
    std::array<uint8_t, 64 * 1024> block;
    for (;;) {
      const std::size_t got = std::fread(block.data(), 1, block.size(), from);
      if (got == 0) return std::ferror(from) == 0;
      if (!WriteAllTo(fd, std::span(block.data(), got))) return false;
    }
  }));
}

std::string WriteFailureText(const WriteFailure& failure) {
  if (failure.notRegular) return "not a regular file";
  return std::strerror(failure.err);
}

}  // namespace gps
