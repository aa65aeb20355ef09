// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Waiting for the outcome of GpsdSource::Open, which connects on a thread of its own, and
// counting those threads.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "sources/gpsd_source.h"

namespace gps::test {

// Waits until the connect begun by the last Open succeeded or failed (a limit against hangs
// only); true when connected.
inline bool WaitConnected(const GpsdSource& source) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (source.Connecting() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return source.IsOpen();
}

// Threads of this process with the given name (as pthread_setname_np set it).
inline int ThreadsNamed(const std::string& name) {
  int count = 0;
  std::error_code ec;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream comm(task.path() / "comm");
    std::string line;
    if (std::getline(comm, line) && line == name) ++count;
  }
  return count;
}

inline const char* kGpsdConnectThread = "gpsd connect";

}  // namespace gps::test
