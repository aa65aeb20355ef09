// SPDX-License-Identifier: BSD-2-Clause
#include "core/store_step.h"

#include "core/cp1251.h"

namespace gps {

AppendResult StoreBytes(CaptureStore& store, std::span<const uint8_t> bytes, uint8_t lineEnd,
                        std::string& text) {
  const AppendResult r = store.Append(bytes, lineEnd);
  AppendCp1251AsUtf8(text, bytes.first(static_cast<std::size_t>(r.stored)));
  return r;
}

}  // namespace gps
