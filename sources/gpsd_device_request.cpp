// SPDX-License-Identifier: BSD-2-Clause
#include "sources/gpsd_device_request.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <optional>
#include <vector>

#include "core/session_report.h"
#include "sources/device_openers.h"
#include "sources/gpsd_connect.h"
#include "sources/gpsd_failure.h"
#include "sources/gpsd_json.h"
#include "sources/gpsd_lines.h"

namespace gps {
namespace {

using Clock = std::chrono::steady_clock;
using Kind = SendResult::Kind;

// How often gpsd is asked again whether it has identified the device.
constexpr std::chrono::milliseconds kIdentifyPoll{100};

SendResult Result(Kind kind, std::string detail = {}, std::string device = {}) {
  SendResult r;
  r.kind = kind;
  r.detail = std::move(detail);
  r.device = std::move(device);
  return r;
}

// The connection for one command, closed with it.
class Exchange {
 public:
  Exchange(int fd, int cancelFd) : fd_(fd), cancelFd_(cancelFd) {}
  ~Exchange() {
    if (fd_ >= 0) ::close(fd_);
  }
  Exchange(const Exchange&) = delete;
  Exchange& operator=(const Exchange&) = delete;

  bool Cancelled() const {
    pollfd p{cancelFd_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

  // Sends request, then reads gpsd's reports until one of the classes wanted comes (its
  // text), within kGpsdAnswerMs; none when the time is up, gpsd closes or the cancel comes.
  std::optional<std::string> Ask(std::string_view request,
                                 std::initializer_list<std::string_view> wanted) {
    const GpsdWait wait{Clock::now() + std::chrono::milliseconds(kGpsdAnswerMs), cancelFd_};
    if (!GpsdSendAll(fd_, request, wait)) return std::nullopt;
    for (;;) {
      for (; next_ < json_.size(); ++next_) {
        for (const std::string_view name : wanted) {
          if (IsGpsdClass(json_[next_], name)) return json_[next_++];
        }
      }
      json_.clear();
      next_ = 0;
      if (!GpsdWaitFor(fd_, POLLIN, wait)) return std::nullopt;
      std::array<uint8_t, 4096> buffer;
      const ssize_t got = ::recv(fd_, buffer.data(), buffer.size(), 0);
      if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
      if (got <= 0) return std::nullopt;
      std::vector<uint8_t> nmea;  // a connection that watches nothing gets none
      lines_.Feed({buffer.data(), static_cast<std::size_t>(got)}, nmea, &json_);
    }
  }

  // Waits for the cancel up to d; true when it came.
  bool Sleep(std::chrono::milliseconds d) const {
    pollfd p{cancelFd_, POLLIN, 0};
    return ::poll(&p, 1, static_cast<int>(d.count())) > 0;
  }

  GpsdLines& lines() { return lines_; }

 private:
  const int fd_;
  const int cancelFd_;
  GpsdLines lines_;
  std::vector<std::string> json_;
  std::size_t next_ = 0;
};

struct Device {
  std::string path;
  bool identified = false;
};

// The device of a DEVICES report the command is for: the one named, else the only one.
std::optional<Device> ChooseDevice(const std::string& report, const std::string& named,
                                   SendResult& refusal) {
  const std::vector<std::string_view> devices = JsonObjectsOfMember(report, "devices");
  std::optional<Device> chosen;
  for (const std::string_view d : devices) {
    const std::optional<std::string> path = JsonStringMember(d, "path");
    if (!path || (!named.empty() && *path != named)) continue;
    if (chosen) {
      refusal = Result(Kind::kGpsdUnknownDevice, "several devices", named);
      return std::nullopt;
    }
    chosen = Device{*path, JsonStringMember(d, "driver").has_value()};
  }
  if (!chosen) {
    refusal =
        Result(Kind::kGpsdUnknownDevice, devices.empty() ? "no device" : "no such device", named);
  }
  return chosen;
}

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.starts_with("127.");
}

char HexDigit(unsigned v) {
  return static_cast<char>(v < 10 ? '0' + v : 'a' + (v - 10));
}

}  // namespace

std::string GpsdDeviceRequest(const std::string& device, std::string_view bytes) {
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    hex += HexDigit(b >> 4);
    hex += HexDigit(b & 0xf);
  }
  std::string request = R"(?DEVICE={"path":)";
  request += JsonString(device);
  request += R"(,"hexdata":")";
  request += hex;
  request += "\"}\n";
  return request;
}

SendResult::Kind GpsdRefusalKind(std::string_view message) {
  if (message.starts_with("Type of ")) return Kind::kGpsdNotIdentified;
  if (message.starts_with("Can't open ")) return Kind::kGpsdUnknownDevice;
  return Kind::kGpsdRefused;
}

SendResult SendThroughGpsd(const GpsdAddress& address, std::string_view wire, int identifyMs,
                           int cancelFd) {
  GpsdLines greetingLines;
  const GpsdConnection connection = GreetGpsd(address, kGpsdAnswerMs, cancelFd, greetingLines);
  Exchange exchange(connection.fd, cancelFd);
  if (connection.fd < 0) {
    if (exchange.Cancelled()) return Result(Kind::kNoSource);
    SendResult r = Result(Kind::kGpsdGone, GpsdFailureText(address, connection.failure));
    r.error = connection.failure.error;
    return r;
  }
  exchange.lines() = std::move(greetingLines);
  const auto identifyEnd = Clock::now() + std::chrono::milliseconds(identifyMs);
  Device device;
  for (;;) {
    const std::optional<std::string> devices = exchange.Ask("?DEVICES;\n", {"DEVICES"});
    if (!devices) {
      return exchange.Cancelled() ? Result(Kind::kNoSource)
                                  : Result(Kind::kGpsdGone, "no answer to ?DEVICES");
    }
    SendResult refusal;
    const std::optional<Device> chosen = ChooseDevice(*devices, address.device, refusal);
    if (!chosen) return refusal;
    device = *chosen;
    if (device.identified) break;
    if (Clock::now() >= identifyEnd) {
      return Result(Kind::kGpsdNotIdentified, "no driver yet", device.path);
    }
    if (exchange.Sleep(kIdentifyPoll)) return Result(Kind::kNoSource);
  }
  // gpsd -b takes a command and answers as if it sent it, but writes nothing: on this
  // machine, how it opened the device tells.
  if (IsLoopback(address.host) && OtherOpenersOf(device.path) == DeviceOpeners::kReadOnly) {
    return Result(Kind::kGpsdReadOnly, "the device is open read-only", device.path);
  }
  const std::optional<std::string> answer =
      exchange.Ask(GpsdDeviceRequest(device.path, wire), {"DEVICE", "ERROR"});
  if (!answer) {
    return exchange.Cancelled() ? Result(Kind::kNoSource, {}, device.path)
                                : Result(Kind::kGpsdGone, "no answer to ?DEVICE", device.path);
  }
  if (IsGpsdClass(*answer, "ERROR")) {
    const std::string message = GpsdMessage(*answer);
    return Result(GpsdRefusalKind(message), message, device.path);
  }
  return Result(Kind::kSent, {}, device.path);
}

}  // namespace gps
