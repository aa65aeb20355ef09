#include "port_names.h"

#include <utility>

#include "serial_port.h"

namespace gps {

std::string ComName(int comNumber) {
  return "COM" + std::to_string(comNumber);
}

std::string SystemPortPath(int comNumber) {
  if (comNumber < 1) return {};
  return "/dev/ttyS" + std::to_string(comNumber - 1);
}

void SetPortPathMap(PortPathMap map) {
  DefaultPort().SetPathMap(std::move(map));
}

std::string PortPath(int comNumber) {
  return DefaultPort().Path(comNumber);
}

void UseSystemPortNames() {
  SetPortPathMap(&SystemPortPath);
}

}  // namespace gps
