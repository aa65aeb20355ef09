// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A recorded file read in pieces of a fixed size, for the checking and comparing commands:
// what they keep does not grow with the file.

#include <QString>
#include <cstdint>
#include <functional>
#include <span>

namespace gps::app {

using PieceUse = std::function<void(std::span<const uint8_t>)>;

// Calls use for each piece of the file name, in order. Returns false, with error set to the
// system's reason, when the file cannot be opened or read.
bool ReadRecordingPieces(const QString& name, const PieceUse& use, QString& error);

}  // namespace gps::app
