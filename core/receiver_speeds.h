// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The speeds receivers use that the program can open their port at: 9600 baud unless another
// is chosen. The port code sets them; the command library tells which of them a speed
// command leaves the receiver at.

#include <array>
#include <cstdint>

namespace gps {

inline constexpr uint32_t kDefaultReceiverSpeed = 9600;
inline constexpr std::array<uint32_t, 6> kReceiverSpeeds = {4800,  9600,  19200,
                                                            38400, 57600, 115200};

bool IsReceiverSpeed(uint32_t baud);

}  // namespace gps
