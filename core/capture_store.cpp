// SPDX-License-Identifier: BSD-2-Clause
#include "core/capture_store.h"

#include <algorithm>
#include <cstring>

namespace gps {

AppendResult CaptureStore::Append(std::span<const uint8_t> bytes, uint8_t lineEnd) {
  AppendResult r;
  const std::size_t n = std::min(bytes.size(), static_cast<std::size_t>(FreeRoom()));
  if (n == 0) return r;
  std::memcpy(bytes_.data() + size_, bytes.data(), n);
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] == lineEnd) {
      ++r.lineEnds;
      r.sizeAtLastLineEnd = size_ + static_cast<int32_t>(i) + 1;
    }
  }
  r.stored = static_cast<int32_t>(n);
  size_ += r.stored;
  received_ += n;
  lineCount_ += r.lineEnds;
  return r;
}

void CaptureStore::StartFresh() {
  size_ = 0;
  lineCount_ = 0;
  received_ = 0;
  loadedEnd_ = 0;
  ++generation_;
}

CaptureStore& ProgramStore() {
  static CaptureStore store;
  return store;
}

}  // namespace gps
