#pragma once
// Points the default port's COM names (see gps::DefaultPort, which a window built without a
// port of its own uses) at test paths for one scope, then restores its map, which maps
// nothing, and closes the port it may hold. Tests of a port on its own build a SerialPort on
// a map instead.

#include <map>
#include <string>
#include <utility>

#include "port_names.h"
#include "serial_port.h"

namespace gps::test {

class ScopedPortMap {
 public:
  explicit ScopedPortMap(std::map<int, std::string> paths = {}) { Set(std::move(paths)); }
  ~ScopedPortMap() {
    ClosePort();
    SetPortPathMap({});
  }
  ScopedPortMap(const ScopedPortMap&) = delete;
  ScopedPortMap& operator=(const ScopedPortMap&) = delete;

  void Set(std::map<int, std::string> paths) {
    SetPortPathMap([paths = std::move(paths)](int n) {
      const auto it = paths.find(n);
      return it == paths.end() ? std::string() : it->second;
    });
  }
};

}  // namespace gps::test
