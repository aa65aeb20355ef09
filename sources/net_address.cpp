// SPDX-License-Identifier: BSD-2-Clause
#include "sources/net_address.h"

namespace gps {
namespace {

std::optional<uint16_t> PortNumber(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  uint32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
  }
  if (value < 1 || value > 65535) return std::nullopt;
  return static_cast<uint16_t>(value);
}

// "HOST:PORT" split at the port's colon; the host's brackets taken off.
std::optional<NetAddress> HostAndPort(std::string_view text, NetAddress::Kind kind) {
  std::string_view host;
  std::string_view rest;
  if (text.starts_with('[')) {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    host = text.substr(1, close - 1);
    rest = text.substr(close + 1);
    if (!rest.starts_with(':')) return std::nullopt;
    rest.remove_prefix(1);
  } else {
    const std::size_t colon = text.find(':');
    // More than one colon is an IPv6 address without its brackets: which part is the port?
    if (colon == std::string_view::npos || colon == 0 || text.rfind(':') != colon)
      return std::nullopt;
    host = text.substr(0, colon);
    rest = text.substr(colon + 1);
  }
  const std::optional<uint16_t> port = PortNumber(rest);
  if (!port) return std::nullopt;
  return NetAddress{kind, std::string(host), *port};
}

}  // namespace

std::optional<NetAddress> ParseTcpAddress(std::string_view text) {
  return HostAndPort(text, NetAddress::Kind::kTcp);
}

std::optional<NetAddress> ParseUdpAddress(std::string_view text) {
  if (const std::optional<uint16_t> port = PortNumber(text))
    return NetAddress{NetAddress::Kind::kUdp, "0.0.0.0", *port};
  return HostAndPort(text, NetAddress::Kind::kUdp);
}

std::string NetEndpointText(const NetAddress& address) {
  const bool v6 = address.host.find(':') != std::string::npos;
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

std::string NetSourceName(const NetAddress& address) {
  return (address.kind == NetAddress::Kind::kTcp ? "TCP " : "UDP ") + NetEndpointText(address);
}

}  // namespace gps
