// SPDX-License-Identifier: BSD-2-Clause
#include "sources/port_speed.h"

#include <algorithm>

namespace gps {

bool IsReceiverSpeed(uint32_t baud) {
  return std::find(kReceiverSpeeds.begin(), kReceiverSpeeds.end(), baud) != kReceiverSpeeds.end();
}

speed_t TermiosSpeed(uint32_t baud) {
  switch (baud) {
    case 4800:
      return B4800;
    case 19200:
      return B19200;
    case 38400:
      return B38400;
    case 57600:
      return B57600;
    case 115200:
      return B115200;
    default:
      return B9600;
  }
}

}  // namespace gps
