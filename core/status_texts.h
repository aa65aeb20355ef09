// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The fixed texts through which the window reports the store and the selection.

#include <cstdint>
#include <string>
#include <string_view>

namespace gps {

// "Размер: " and the position of the next byte, counted from 1: one more than the bytes held.
std::string StoreSizeText(int32_t storeSize);
std::string SelectionSizeText(int32_t bytes);  // "Размер: " + selected bytes
std::string LineCountText(int32_t lineCount);  // "Количество строк:  " + LineCount

}  // namespace gps
