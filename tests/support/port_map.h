#pragma once
// Points COM names at test paths for one scope, then restores the default map, which maps
// nothing, and closes the port the layer may hold.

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
