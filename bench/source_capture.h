// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The capture reader on a byte source for the benchmarks, storing into a store of its own, with
// a thread that answers each wake at once, as the UI thread would at its next frame.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "core/capture_store.h"
#include "sources/byte_source.h"
#include "sources/capture_reader.h"

namespace gps::bench {

using Clock = std::chrono::steady_clock;

// Each wake is timed and answered at once.
class Capture {
 public:
  explicit Capture(gps::ByteSource& source)
      : store_(std::make_unique<gps::CaptureStore>()),
        reader_(*store_, source, [this] { Woken(); }),
        taker_([this] { Take(); }) {
    store_->StartFresh();
  }
  ~Capture() {
    {
      std::lock_guard lock(m_);
      end_ = true;
    }
    cv_.notify_all();
    reader_.Terminate();
    taker_.join();
  }
  void Start() { reader_.Resume(); }
  void Stop() { reader_.Suspend(); }
  // Waits until the store is full, or limit passes; the time of the wake that told it.
  std::optional<Clock::time_point> WaitFull(std::chrono::seconds limit) {
    std::unique_lock lock(m_);
    cv_.wait_for(lock, limit, [this] { return fullAt_.has_value(); });
    return fullAt_;
  }
  int32_t Stored() {
    std::lock_guard lock(m_);
    return stored_;
  }
  // Waits until the store holds at least size bytes; the time of the wake that told it.
  std::optional<Clock::time_point> WaitStored(int32_t size, std::chrono::seconds limit) {
    std::unique_lock lock(m_);
    cv_.wait_for(lock, limit, [&] { return stored_ >= size; });
    if (stored_ < size) return std::nullopt;
    return lastWake_;
  }

 private:
  void Woken() {
    const auto now = Clock::now();
    std::lock_guard lock(m_);
    lastWake_ = now;
    woken_ = true;
    cv_.notify_all();
  }
  void Take() {
    std::unique_lock lock(m_);
    for (;;) {
      cv_.wait(lock, [this] { return woken_ || end_; });
      if (end_) return;
      woken_ = false;
      const auto wokenAt = lastWake_;
      lock.unlock();
      const gps::Arrived arrived = reader_.TakeArrived();
      int32_t stored = 0;
      {
        const auto hold = reader_.HoldStore();
        stored = store_->Size();
      }
      lock.lock();
      stored_ = stored;
      if (arrived.storeFull && !fullAt_) fullAt_ = wokenAt;
      cv_.notify_all();
    }
  }

  std::unique_ptr<gps::CaptureStore> store_;
  gps::CaptureReader reader_;
  std::mutex m_;
  std::condition_variable cv_;
  bool woken_ = false;
  bool end_ = false;
  Clock::time_point lastWake_{};
  int32_t stored_ = 0;
  std::optional<Clock::time_point> fullAt_;
  std::thread taker_;
};

}  // namespace gps::bench
