// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The file road's step into the capture store: append what fits, count the line ends, and turn
// the stored bytes into text at once. (The live road appends on the capture reader's thread
// and turns the bytes into text when the window next shows a frame.)

#include <cstdint>
#include <span>
#include <string>

#include "core/capture_store.h"

namespace gps {

// A recorded file counts its lines by CR; the live port counts them by LF.
inline constexpr uint8_t kFileLineEnd = '\r';
inline constexpr uint8_t kLiveLineEnd = '\n';

// Appends as many of bytes as fit, counts each stored lineEnd into LineCount, and appends
// the Windows-1251 text of the stored bytes, as UTF-8, to text (a 0 byte adds nothing).
AppendResult StoreBytes(CaptureStore& store, std::span<const uint8_t> bytes, uint8_t lineEnd,
                        std::string& text);

}  // namespace gps
