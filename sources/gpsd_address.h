// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Where gpsd is reached: HOST[:PORT[:DEVICE]], as gpsd's own clients take it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gps {

struct GpsdAddress {
  std::string host = "127.0.0.1";
  uint16_t port = 2947;
  std::string device;  // empty: every device gpsd has
};

// Parses "", "HOST", "HOST:PORT", "HOST:PORT:DEVICE", with "[v6 address]" for an IPv6 host
// ("[::1]:2947") and empty parts taking their defaults ("::/dev/ttyACM0"). The device, a path,
// may hold colons of its own. None when the port is not a number from 1 to 65535 or a bracket
// is left open or empty.
std::optional<GpsdAddress> ParseGpsdAddress(std::string_view text);

// "127.0.0.1:2947", "[::1]:2947"; the device is not part of it. Parsed again, it gives the
// same host and port.
std::string GpsdEndpointText(const GpsdAddress& address);

}  // namespace gps
