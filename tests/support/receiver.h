// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A receiver on the master side of a pseudo-terminal: a thread that sends bytes in chunks
// of irregular size at a steady pace, as a GPS receiver's output reaches a serial port.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace gps::test {

struct ReceiverPace {
  std::size_t minChunk = 1;
  std::size_t maxChunk = 120;
  std::chrono::microseconds gap{1000};  // between chunks; zero sends as fast as it can
  unsigned seed = 1;
};

class Receiver {
 public:
  // Starts sending at once. master stays owned by the caller and must outlive this object.
  Receiver(int master, std::vector<uint8_t> bytes, ReceiverPace pace = {})
      : master_(master), bytes_(std::move(bytes)), pace_(pace) {
    // Non-blocking, so that a full terminal queue (a paused reader) never keeps the thread
    // from seeing a stop.
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
  }
  ~Receiver() {
    stop_ = true;
    thread_.join();
  }
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  bool Done() const { return sent_.load() == bytes_.size(); }
  std::size_t Sent() const { return sent_.load(); }
  bool Failed() const { return failed_.load(); }

 private:
  void Run() {
    std::mt19937 random(pace_.seed);
    std::uniform_int_distribution<std::size_t> size(pace_.minChunk, pace_.maxChunk);
    std::size_t done = 0;
    while (done < bytes_.size() && !stop_) {
      const std::size_t chunkEnd = std::min(bytes_.size(), done + size(random));
      while (done < chunkEnd && !stop_) {
        const ssize_t n = ::write(master_, bytes_.data() + done, chunkEnd - done);
        if (n > 0) {
          done += static_cast<std::size_t>(n);
          sent_ = done;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
          pollfd p{master_, POLLOUT, 0};
          ::poll(&p, 1, 20);
        } else {
          failed_ = true;
          return;
        }
      }
      if (pace_.gap.count() > 0) std::this_thread::sleep_for(pace_.gap);
    }
  }

  int master_;
  std::vector<uint8_t> bytes_;
  ReceiverPace pace_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> failed_{false};
  std::atomic<std::size_t> sent_{0};
  std::thread thread_;
};

}  // namespace gps::test
