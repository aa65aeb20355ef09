// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The store's byte count as the UI thread reads it while the port reader may be storing:
// through the reader's hold.

#include <cstdint>

#include "core/capture_store.h"
#include "sources/port_reader.h"

namespace gps::test {

inline int32_t StoredNow(PortReader& reader, const CaptureStore& store) {
  const auto hold = reader.HoldStore();
  return store.Size();
}

}  // namespace gps::test
