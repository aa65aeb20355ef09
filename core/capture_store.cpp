// SPDX-License-Identifier: BSD-2-Clause
#include "core/capture_store.h"

#include <algorithm>
#include <cstring>

namespace gps {

void Reset(CaptureStore& store) {
  store.LineCount = 0;
  store.WritePos = 1;
}

bool Append(CaptureStore& store, uint8_t b) {
  if (store.Full()) return false;
  store.CaptureBuffer[static_cast<std::size_t>(store.WritePos - 1)] = b;
  ++store.WritePos;
  return true;
}

AppendResult AppendCounting(CaptureStore& store, std::span<const uint8_t> bytes, uint8_t lineEnd) {
  AppendResult r;
  const auto room = static_cast<std::size_t>(std::max(store.FreeRoom(), 0));
  const std::size_t n = std::min(bytes.size(), room);
  if (n == 0) return r;
  uint8_t* dst = store.CaptureBuffer.data() + (store.WritePos - 1);
  std::memcpy(dst, bytes.data(), n);
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] == lineEnd) {
      ++r.lineEnds;
      r.posAfterLast = store.WritePos + static_cast<int32_t>(i) + 1;
    }
  }
  r.stored = static_cast<int32_t>(n);
  store.WritePos += r.stored;
  store.LineCount += r.lineEnds;
  return r;
}

CaptureStore& ProgramStore() {
  static CaptureStore store;
  return store;
}

}  // namespace gps
