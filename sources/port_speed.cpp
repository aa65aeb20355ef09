// SPDX-License-Identifier: BSD-2-Clause
#include "sources/port_speed.h"

namespace gps {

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
