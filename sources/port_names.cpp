#include "port_names.h"

#include <mutex>
#include <utility>

namespace gps {
namespace {

std::mutex& MapMutex() {
  static std::mutex m;
  return m;
}

PortPathMap& CurrentMap() {
  static PortPathMap map;
  return map;
}

}  // namespace

void SetPortPathMap(PortPathMap map) {
  std::lock_guard lock(MapMutex());
  CurrentMap() = std::move(map);
}

std::string PortPath(int comNumber) {
  std::lock_guard lock(MapMutex());
  const PortPathMap& map = CurrentMap();
  return map ? map(comNumber) : std::string();
}

std::string ComName(int comNumber) {
  return "COM" + std::to_string(comNumber);
}

std::string SystemPortPath(int comNumber) {
  if (comNumber < 1) return {};
  return "/dev/ttyS" + std::to_string(comNumber - 1);
}

void UseSystemPortNames() {
  SetPortPathMap(&SystemPortPath);
}

}  // namespace gps
