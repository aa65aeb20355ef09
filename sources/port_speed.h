// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The speeds the device command can set on the receiver's port: 9600 baud unless the program
// was started with another one of the speeds receivers use (SerialPort::SetSpeed).

#include <termios.h>

#include <cstdint>

#include "core/receiver_speeds.h"

namespace gps {

// The termios constant of one of kReceiverSpeeds; B9600 for any other value.
speed_t TermiosSpeed(uint32_t baud);

}  // namespace gps
