// SPDX-License-Identifier: BSD-2-Clause
#include "sources/capture_save.h"

#include <span>

#include "sources/atomic_file.h"

namespace gps {

std::optional<std::string> SaveCapture(const CaptureStore& store, const std::string& path) {
  const FileWriteResult written =
      WriteFileAtomically(path, std::span<const uint8_t>(store.CaptureBuffer.data(),
                                                         static_cast<std::size_t>(store.Stored())));
  if (written.ok()) return std::nullopt;
  return written.text;
}

}  // namespace gps
