// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The port the window tests build their windows on (TestPort), with its methods under the
// short names the port tests use, and ScopedPortMap, which points its COM names at test paths
// for one scope, then restores its map, which maps nothing, and closes the port it may hold.
// Tests of a port on its own build a SerialPort on a map instead.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "sources/port_names.h"
#include "sources/serial_port.h"

namespace gps::test {

// One port for the whole test program; it maps no COM name until a ScopedPortMap gives it one.
inline SerialPort& TestPort() {
  static SerialPort port;
  return port;
}

inline bool OpenPort(PortFailure* why = nullptr) {
  return TestPort().Open(why);
}
inline uint64_t PortGeneration() {
  return TestPort().Generation();
}
inline void CancelPortRead() {
  TestPort().CancelRead();
}
inline void ClosePort() {
  TestPort().Close();
}
inline bool PortIsOpen() {
  return TestPort().IsOpen();
}
inline std::vector<std::string> ProbePorts() {
  return TestPort().Probe();
}
inline std::string PortPath(int comNumber) {
  return TestPort().Path(comNumber);
}

class ScopedPortMap {
 public:
  explicit ScopedPortMap(std::map<int, std::string> paths = {}) { Set(std::move(paths)); }
  ~ScopedPortMap() {
    ClosePort();
    TestPort().SetPathMap({});
  }
  ScopedPortMap(const ScopedPortMap&) = delete;
  ScopedPortMap& operator=(const ScopedPortMap&) = delete;

  void Set(std::map<int, std::string> paths) {
    TestPort().SetPathMap([paths = std::move(paths)](int n) {
      const auto it = paths.find(n);
      return it == paths.end() ? std::string() : it->second;
    });
  }
};

}  // namespace gps::test
