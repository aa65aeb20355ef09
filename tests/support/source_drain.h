// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A reader thread for a byte source: keeps calling its ReadGathering and collects the bytes,
// as the capture's reader would, until the object ends.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace gps::test {

template <typename Source>
class SourceDrain {
 public:
  explicit SourceDrain(Source& source) : source_(source) {
    thread_ = std::thread([this] { Run(); });
  }
  ~SourceDrain() {
    stop_ = true;
    source_.CancelRead();
    thread_.join();
  }
  SourceDrain(const SourceDrain&) = delete;
  SourceDrain& operator=(const SourceDrain&) = delete;

  // Waits until at least size bytes came, or 30 s passed; returns what came.
  std::string WaitFor(std::size_t size) {
    std::unique_lock lock(m_);
    cv_.wait_for(lock, std::chrono::seconds(30), [&] { return bytes_.size() >= size; });
    return bytes_;
  }
  std::string Bytes() const {
    std::lock_guard lock(m_);
    return bytes_;
  }
  // Reads that returned so far, with bytes or without.
  uint64_t Returns() const { return returns_.load(); }
  // Forgets what came so far.
  void Clear() {
    std::lock_guard lock(m_);
    bytes_.clear();
  }

 private:
  void Run() {
    uint8_t buffer[4096];
    while (!stop_) {
      uint64_t generation = 0;
      const int got = source_.ReadGathering(buffer, sizeof buffer, 8, generation);
      ++returns_;
      if (got <= 0) continue;
      std::lock_guard lock(m_);
      bytes_.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(got));
      cv_.notify_all();
    }
  }

  Source& source_;
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::string bytes_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> returns_{0};
  std::thread thread_;
};

}  // namespace gps::test
