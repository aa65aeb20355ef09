// SPDX-License-Identifier: BSD-2-Clause
#include "sources/port_names.h"

#include <string>

namespace gps {

std::string ComName(int comNumber) {
  return "COM" + std::to_string(comNumber);
}

std::string SystemPortPath(int comNumber) {
  if (comNumber < 1) return {};
  return "/dev/ttyS" + std::to_string(comNumber - 1);
}

}  // namespace gps
