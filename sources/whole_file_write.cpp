// SPDX-License-Identifier: BSD-2-Clause
#include "sources/whole_file_write.h"

#include <cerrno>
#include <cstring>
#include <span>

#include "sources/atomic_file.h"

namespace gps {

std::optional<WriteFailure> WriteWholeFile(const std::string& path, std::string_view bytes) {
  const FileWriteResult r = WriteFileAtomically(
      path, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  if (r.ok()) return std::nullopt;
  if (r.error == FileWriteError::kIsDirectory) return WriteFailure{EISDIR, true};
  if (r.error == FileWriteError::kNotRegular) return WriteFailure{0, true};
  return WriteFailure{r.errnum};
}

std::string WriteFailureText(const WriteFailure& failure) {
  if (failure.notRegular) return "not a regular file";
  return std::strerror(failure.err);
}

}  // namespace gps
