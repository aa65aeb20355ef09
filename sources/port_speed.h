#pragma once
// The speed the device command sets on the receiver's port: 9600 baud unless the program
// was started with another one of the speeds receivers use.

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

// Chosen once at start, before any port is opened; read by every later open.
void SetReceiverSpeed(uint32_t baud);
uint32_t ReceiverSpeed();

}  // namespace gps
