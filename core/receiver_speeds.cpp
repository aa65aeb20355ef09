// SPDX-License-Identifier: BSD-2-Clause
#include "core/receiver_speeds.h"

#include <algorithm>

namespace gps {

bool IsReceiverSpeed(uint32_t baud) {
  return std::find(kReceiverSpeeds.begin(), kReceiverSpeeds.end(), baud) != kReceiverSpeeds.end();
}

}  // namespace gps
