// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Where NMEA comes from over the network: a TCP server the program connects to (HOST:PORT), or
// a UDP port the program listens on ([HOST:]PORT).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gps {

struct NetAddress {
  enum class Kind { kTcp, kUdp };
  Kind kind = Kind::kTcp;
  std::string host;  // TCP: the server; UDP: the address listened on ("0.0.0.0": every one)
  uint16_t port = 0;
};

// "HOST:PORT", with "[v6 address]" for an IPv6 host ("[::1]:10110"). None when a part is
// missing or the port is not a number from 1 to 65535.
std::optional<NetAddress> ParseTcpAddress(std::string_view text);
// "PORT" (every address of the machine) or "HOST:PORT", as ParseTcpAddress.
std::optional<NetAddress> ParseUdpAddress(std::string_view text);

// "127.0.0.1:10110", "[::1]:10110".
std::string NetEndpointText(const NetAddress& address);
// "TCP 127.0.0.1:10110", "UDP 0.0.0.0:10110".
std::string NetSourceName(const NetAddress& address);

}  // namespace gps
