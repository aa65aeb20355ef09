// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The store's byte count as the UI thread reads it while the capture reader may be storing:
// through the reader's hold.

#include <cstdint>

#include "core/capture_store.h"
#include "sources/capture_reader.h"

namespace gps::test {

inline int32_t StoredNow(CaptureReader& reader, const CaptureStore& store) {
  const auto hold = reader.HoldStore();
  return store.Size();
}

}  // namespace gps::test
