// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Loopback addresses where a gpsd client waits in vain, on free ports: a listener that accepts
// every connection and never sends a byte, and one whose full backlog leaves every connect
// unfinished (the kernel drops the handshake's first packet).

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace gps::test {

// A listening loopback socket on a free port; -1 on failure.
inline int ListenLoopback(int backlog, uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) != 0) {
    ::close(fd);
    return -1;
  }
  port = ntohs(a.sin_port);
  return fd;
}

// Accepts every connection and keeps it open without a word; counts the connections and
// those their client closed.
class MuteListener {
 public:
  MuteListener() : stop_(::eventfd(0, EFD_CLOEXEC)) {
    listener_ = ListenLoopback(16, port_);
    thread_ = std::thread([this] { Run(); });
  }
  ~MuteListener() { Stop(); }
  MuteListener(const MuteListener&) = delete;
  MuteListener& operator=(const MuteListener&) = delete;

  uint16_t port() const { return port_; }
  int Accepted() const { return accepted_.load(); }
  int ClosedByClient() const { return closed_.load(); }

  // Closes every connection and the listener: the port is free again.
  void Stop() {
    if (!thread_.joinable()) return;
    const uint64_t one = 1;
    (void)!::write(stop_, &one, sizeof one);
    thread_.join();
    ::close(listener_);
    ::close(stop_);
  }

 private:
  void Run() {
    std::vector<int> clients;
    for (;;) {
      std::vector<pollfd> fds = {{stop_, POLLIN, 0}, {listener_, POLLIN, 0}};
      for (const int c : clients) fds.push_back({c, POLLIN, 0});
      if (::poll(fds.data(), fds.size(), -1) < 0) continue;
      if (fds[0].revents != 0) break;
      for (std::size_t i = 2; i < fds.size(); ++i) {
        char byte;
        if (fds[i].revents != 0 && ::read(fds[i].fd, &byte, 1) <= 0) {
          ::close(fds[i].fd);
          clients.erase(std::find(clients.begin(), clients.end(), fds[i].fd));
          ++closed_;
        }
      }
      if (fds[1].revents != 0) {
        const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (c >= 0) {
          clients.push_back(c);
          ++accepted_;
        }
      }
    }
    for (const int c : clients) ::close(c);
  }

  const int stop_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<int> accepted_{0};
  std::atomic<int> closed_{0};
  std::thread thread_;
};

// A listener with a backlog of none that never accepts, already holding the one connection
// its queue takes: the kernel answers no further connect.
class FullBacklogListener {
 public:
  FullBacklogListener() {
    listener_ = ListenLoopback(0, port_);
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port_);
    filled_ = ::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  }
  ~FullBacklogListener() {
    ::close(filler_);
    ::close(listener_);
  }
  FullBacklogListener(const FullBacklogListener&) = delete;
  FullBacklogListener& operator=(const FullBacklogListener&) = delete;

  uint16_t port() const { return port_; }
  bool Filled() const { return listener_ >= 0 && filled_; }

 private:
  int listener_ = -1;
  int filler_ = -1;
  uint16_t port_ = 0;
  bool filled_ = false;
};

}  // namespace gps::test
