// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Stops every read of one file before it reaches the file, so that a test can change the file
// (grow it, cut it) or refuse the read at an exact point of a reader it does not control. Uses
// the kernel's access permission events (fanotify), which need CAP_SYS_ADMIN; Active() tells
// whether the gate could be set.

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace gps::test {

class ReadGate {
 public:
  // beforeRead(k) runs on the gate's own thread before the k-th read (from 1) of path reaches
  // the file; the read goes on when it returns true and fails with EPERM when it returns false.
  ReadGate(const std::string& path, std::function<bool(int read)> beforeRead)
      : beforeRead_(std::move(beforeRead)) {
    fan_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_LARGEFILE);
    if (fan_ < 0) return;
    if (::fanotify_mark(fan_, FAN_MARK_ADD, FAN_ACCESS_PERM, AT_FDCWD, path.c_str()) != 0) {
      ::close(fan_);
      fan_ = -1;
      return;
    }
    stop_ = ::eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { Run(); });
  }
  ~ReadGate() {
    if (fan_ < 0) return;
    const uint64_t one = 1;
    (void)!::write(stop_, &one, sizeof one);
    thread_.join();
    ::close(stop_);
    ::close(fan_);  // reads still waiting, if any, go through
  }
  ReadGate(const ReadGate&) = delete;
  ReadGate& operator=(const ReadGate&) = delete;

  bool Active() const { return fan_ >= 0; }
  int Reads() const { return reads_.load(); }

 private:
  void Run() {
    alignas(fanotify_event_metadata) char buf[4096];
    for (;;) {
      pollfd fds[2] = {{stop_, POLLIN, 0}, {fan_, POLLIN, 0}};
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[0].revents != 0) return;
      const ssize_t len = ::read(fan_, buf, sizeof buf);
      if (len <= 0) continue;
      auto* m = reinterpret_cast<fanotify_event_metadata*>(buf);
      for (ssize_t left = len; FAN_EVENT_OK(m, left); m = FAN_EVENT_NEXT(m, left)) {
        if (m->fd < 0) continue;
        const bool allow = (m->mask & FAN_ACCESS_PERM) == 0 || beforeRead_(++reads_);
        const fanotify_response answer{m->fd, static_cast<uint32_t>(allow ? FAN_ALLOW : FAN_DENY)};
        (void)!::write(fan_, &answer, sizeof answer);
        ::close(m->fd);
      }
    }
  }

  std::function<bool(int)> beforeRead_;
  std::atomic<int> reads_{0};
  int fan_ = -1;
  int stop_ = -1;
  std::thread thread_;
};

}  // namespace gps::test
