// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The speeds the device command can set on the receiver's port: 9600 baud unless the program
// was started with another one of the speeds receivers use (SerialPort::SetSpeed).

#include <termios.h>

#include <array>
#include <cstdint>

namespace gps {

inline constexpr uint32_t kDefaultReceiverSpeed = 9600;
inline constexpr std::array<uint32_t, 6> kReceiverSpeeds = {4800,  9600,  19200,
                                                            38400, 57600, 115200};

bool IsReceiverSpeed(uint32_t baud);

// The termios constant of one of kReceiverSpeeds; B9600 for any other value.
speed_t TermiosSpeed(uint32_t baud);

}  // namespace gps
