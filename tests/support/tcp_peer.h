// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The other end of a TCP NMEA source, in the test: a loopback listener on a free port that
// accepts the source's connection and writes, floods, closes or resets it. Every wait is
// bounded (a limit against hangs only).

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <string_view>
#include <thread>

#include "silent_listener.h"

namespace gps::test {

class TcpPeer {
 public:
  TcpPeer() { listener_ = ListenLoopback(4, port_); }
  ~TcpPeer() {
    StopFlood();
    if (client_ >= 0) ::close(client_);
    if (listener_ >= 0) ::close(listener_);
  }
  TcpPeer(const TcpPeer&) = delete;
  TcpPeer& operator=(const TcpPeer&) = delete;

  uint16_t port() const { return port_; }

  // Waits for the next connection (30 s at most); the one before is closed.
  bool Accept() {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 30000) != 1) return false;
    if (client_ >= 0) ::close(client_);
    client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return client_ >= 0;
  }

  // Writes all of bytes (blocking, 30 s at most for each wait).
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      pollfd p{client_, POLLOUT, 0};
      if (::poll(&p, 1, 30000) != 1) return false;
      const ssize_t sent = ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
  }

  // The server goes away: an orderly close, or a reset (RST, no FIN).
  void Close() {
    ::close(client_);
    client_ = -1;
  }
  void Reset() {
    const linger now{1, 0};
    ::setsockopt(client_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    Close();
  }

  // Writes byte after byte of a counting pattern as fast as the connection takes them, on a
  // thread of its own, until StopFlood or the connection ends.
  void Flood() {
    flooding_ = true;
    flood_ = std::thread([this] {
      uint8_t block[8192];
      uint64_t next = 0;
      while (flooding_) {
        for (uint8_t& b : block) b = static_cast<uint8_t>(next++ % 251);
        std::size_t off = 0;
        while (flooding_ && off < sizeof block) {
          pollfd p{client_, POLLOUT, 0};
          if (::poll(&p, 1, 50) <= 0) continue;
          const ssize_t sent =
              ::send(client_, block + off, sizeof block - off, MSG_NOSIGNAL | MSG_DONTWAIT);
          if (sent < 0 && (errno == EAGAIN || errno == EINTR)) continue;
          if (sent <= 0) return;
          off += static_cast<std::size_t>(sent);
        }
      }
    });
  }
  void StopFlood() {
    flooding_ = false;
    if (flood_.joinable()) flood_.join();
  }

 private:
  int listener_ = -1;
  int client_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> flooding_{false};
  std::thread flood_;
};

}  // namespace gps::test
