// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A recorded file read in pieces of a fixed size, for the commands without a window, as the
// load command reads it (sources/recording_read.h): what they keep does not grow with the file.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

namespace gps::app {

using PieceUse = std::function<void(std::span<const uint8_t>)>;

// Calls use for each piece of the file name (its bytes as given), in order, up to its end or
// its first 0x1A; a pipe or device as far as a load takes it, with a line on err when it had
// more. Returns false, with error set to the system's reason, when the file cannot be opened
// or read.
bool ReadRecordingPieces(const std::string& name, const PieceUse& use, std::string& error,
                         std::FILE* err);

}  // namespace gps::app
