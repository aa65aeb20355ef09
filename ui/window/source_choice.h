// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The receiver chosen in "Выбрать источник...": a serial device at a speed, gpsd, or NMEA over
// the network. It lasts for the run; nothing of it is saved.

#include <cstdint>
#include <string>

#include "sources/gpsd_address.h"
#include "sources/net_address.h"
#include "sources/port_speed.h"

namespace gps::ui {

struct SourceChoice {
  enum class Kind { kSerial, kGpsd, kNet };
  Kind kind = Kind::kSerial;
  std::string portPath;  // kSerial: the device COM1 stands for
  uint32_t baud = kDefaultReceiverSpeed;
  GpsdAddress gpsd;  // kGpsd
  NetAddress net;    // kNet: TCP or UDP
};

}  // namespace gps::ui
