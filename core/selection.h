// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Picks every sentence that starts with the selection key out of the store.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/capture_store.h"

namespace gps {

struct SelectionResult {
  // Per sentence, the UTF-8 text of its bytes after the "$" through the LF, line ends kept;
  // a 0 byte ends the text early.
  std::vector<std::string> items;
  // Per sentence, the store offset of its "$".
  std::vector<int32_t> offsets;
  // All selected sentences from "$" through LF, 0 bytes included.
  int32_t byteCount = 0;
};

// Scans the stored bytes for sentences whose first six bytes equal key (given in the store's
// code page). A sentence without an LF before the end of the bytes is taken up to their end.
SelectionResult SelectSentences(const CaptureStore& store, std::string_view key);

}  // namespace gps
