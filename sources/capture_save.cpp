// SPDX-License-Identifier: BSD-2-Clause
#include "sources/capture_save.h"

#include "sources/atomic_file.h"

namespace gps {

std::optional<std::string> SaveCapture(const CaptureStore& store, const std::string& path) {
  const FileWriteResult written = WriteFileAtomically(path, store.Bytes());
  if (written.ok()) return std::nullopt;
  return written.text;
}

}  // namespace gps
