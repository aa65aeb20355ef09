// SPDX-License-Identifier: BSD-2-Clause
#include "sources/gpsd_connect.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

#include "core/session_report.h"
#include "sources/gpsd_json.h"

namespace gps {
namespace {

using Clock = std::chrono::steady_clock;

using Limits = GpsdWait;

}  // namespace

bool GpsdWaitFor(int fd, short events, const GpsdWait& limits) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(limits.deadline - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p[2] = {{limits.cancelFd, POLLIN, 0}, {fd, events, 0}};
    const int ready = ::poll(p, 2, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready != 0) return ready > 0 && p[0].revents == 0;
  }
}

bool GpsdSendAll(int fd, std::string_view text, const GpsdWait& limits) {
  while (!text.empty()) {
    const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      text.remove_prefix(static_cast<std::size_t>(sent));
    } else if (sent < 0 && errno == EAGAIN) {
      if (!GpsdWaitFor(fd, POLLOUT, limits)) return false;
    } else if (!(sent < 0 && errno == EINTR)) {
      return false;
    }
  }
  return true;
}

namespace {

GpsdFailure Failure(GpsdFailure::Reason reason, int error = 0, std::string detail = {}) {
  GpsdFailure f;
  f.reason = reason;
  f.error = error;
  f.detail = std::move(detail);
  return f;
}

// A TCP connection to address, tried on each of the host's addresses in turn.
GpsdConnection Dial(const GpsdAddress& address, const Limits& limits) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(address.port);
  const int resolved = ::getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found);
  if (resolved != 0)
    return {-1, Failure(GpsdFailure::Reason::kUnknownHost, 0, gai_strerror(resolved))};
  GpsdConnection result{-1, Failure(GpsdFailure::Reason::kNotListening)};
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      result.failure = Failure(GpsdFailure::Reason::kOther, errno);
      continue;
    }
    int error = 0;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      error = errno;
      if (error == EINPROGRESS) {
        if (!GpsdWaitFor(fd, POLLOUT, limits)) {
          ::close(fd);
          result.failure = Failure(GpsdFailure::Reason::kNoAnswer);
          break;  // the time is up (or the connect cancelled) for every other address too
        }
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
      }
    }
    if (error == 0) {
      result = {fd, {}};
      break;
    }
    ::close(fd);
    result.failure = error == ECONNREFUSED ? Failure(GpsdFailure::Reason::kNotListening)
                     : error == ETIMEDOUT  ? Failure(GpsdFailure::Reason::kNoAnswer)
                                           : Failure(GpsdFailure::Reason::kOther, error);
  }
  ::freeaddrinfo(found);
  return result;
}

// After the connect: gpsd's greeting, then, to watch, the watch request and gpsd's answer to
// it.
GpsdFailure Handshake(int fd, const GpsdAddress& address, const Limits& limits, GpsdLines& lines,
                      std::vector<uint8_t>& nmea, bool watch) {
  using R = GpsdFailure::Reason;
  bool greeted = false;
  bool firstByte = true;
  std::array<uint8_t, 4096> buffer{};
  std::vector<std::string> json;
  for (;;) {
    if (!GpsdWaitFor(fd, POLLIN, limits)) return Failure(R::kNoAnswer);
    const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got < 0) return Failure(R::kOther, errno);
    if (got == 0) {
      return greeted ? Failure(R::kRefused, 0, "it closed the connection") : Failure(R::kNotGpsd);
    }
    // gpsd greets with a JSON object: anything else at once is some other server.
    if (firstByte && buffer[0] != '{') return Failure(R::kNotGpsd);
    firstByte = false;
    json.clear();
    const uint64_t droppedBefore = lines.Dropped();
    lines.Feed({buffer.data(), static_cast<std::size_t>(got)}, nmea, &json);
    if (!greeted && (lines.Dropped() != droppedBefore || !nmea.empty()))
      return Failure(R::kNotGpsd);
    for (const std::string& report : json) {
      if (!greeted) {
        if (!IsGpsdClass(report, "VERSION")) return Failure(R::kNotGpsd);
        greeted = true;
        if (!watch) return {};
        if (!GpsdSendAll(fd, GpsdWatchRequest(address), limits)) {
          return Failure(R::kOther, errno);
        }
      } else if (IsGpsdClass(report, "ERROR")) {
        const std::string message = GpsdMessage(report);
        const bool unknownDevice = !address.device.empty() && message.starts_with("No such device");
        return Failure(unknownDevice ? R::kUnknownDevice : R::kRefused, 0, message);
      } else if (IsGpsdClass(report, "WATCH")) {
        return {};
      }
    }
  }
}

// gpsd's greeting, the devices request and gpsd's DEVICES report.
GpsdDeviceList DeviceTalk(int fd, const Limits& limits) {
  using R = GpsdFailure::Reason;
  GpsdLines lines;
  std::vector<uint8_t> nmea;
  std::vector<std::string> json;
  std::array<uint8_t, 4096> buffer{};
  bool greeted = false;
  for (;;) {
    if (!GpsdWaitFor(fd, POLLIN, limits)) return {{}, Failure(R::kNoAnswer)};
    const ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got < 0) return {{}, Failure(R::kOther, errno)};
    if (got == 0)
      return {{},
              greeted ? Failure(R::kRefused, 0, "it closed the connection") : Failure(R::kNotGpsd)};
    if (!greeted && buffer[0] != '{') return {{}, Failure(R::kNotGpsd)};
    json.clear();
    nmea.clear();
    lines.Feed({buffer.data(), static_cast<std::size_t>(got)}, nmea, &json);
    for (const std::string& report : json) {
      if (!greeted) {
        if (!IsGpsdClass(report, "VERSION")) return {{}, Failure(R::kNotGpsd)};
        greeted = true;
        if (!GpsdSendAll(fd, "?DEVICES;\n", limits)) return {{}, Failure(R::kOther, errno)};
      } else if (IsGpsdClass(report, "ERROR")) {
        return {{}, Failure(R::kRefused, 0, GpsdMessage(report))};
      } else if (IsGpsdClass(report, "DEVICES")) {
        GpsdDeviceList list;
        for (const std::string_view device : JsonObjectsOfMember(report, "devices")) {
          if (auto path = JsonStringMember(device, "path")) list.paths.push_back(std::move(*path));
        }
        return list;
      }
    }
  }
}

}  // namespace

GpsdDeviceList AskGpsdDevices(const GpsdAddress& address, int limitMs, int cancelFd) {
  const Limits limits{Clock::now() + std::chrono::milliseconds(limitMs), cancelFd};
  const GpsdConnection connection = Dial(address, limits);
  if (connection.fd < 0) return {{}, connection.failure};
  GpsdDeviceList list = DeviceTalk(connection.fd, limits);
  ::close(connection.fd);
  return list;
}

std::string GpsdWatchRequest(const GpsdAddress& address) {
  std::string request = R"(?WATCH={"enable":true,"nmea":true)";
  if (!address.device.empty()) {
    request += R"(,"device":)" + JsonString(address.device);
  }
  return request + "}\n";
}

namespace {

GpsdConnection Connect(const GpsdAddress& address, int limitMs, int cancelFd, GpsdLines& lines,
                       std::vector<uint8_t>& nmea, bool watch) {
  const Limits limits{Clock::now() + std::chrono::milliseconds(limitMs), cancelFd};
  GpsdConnection connection = Dial(address, limits);
  if (connection.fd < 0) return connection;
  connection.failure = Handshake(connection.fd, address, limits, lines, nmea, watch);
  if (connection.failure) {
    ::close(connection.fd);
    connection.fd = -1;
  }
  return connection;
}

}  // namespace

GpsdConnection ConnectGpsd(const GpsdAddress& address, int limitMs, int cancelFd, GpsdLines& lines,
                           std::vector<uint8_t>& nmea) {
  return Connect(address, limitMs, cancelFd, lines, nmea, true);
}

GpsdConnection GreetGpsd(const GpsdAddress& address, int limitMs, int cancelFd, GpsdLines& lines) {
  std::vector<uint8_t> nmea;
  return Connect(address, limitMs, cancelFd, lines, nmea, false);
}

}  // namespace gps
