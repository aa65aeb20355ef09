// SPDX-License-Identifier: BSD-2-Clause
#include "sources/gpsd_address.h"

#include <charconv>

namespace gps {

std::optional<GpsdAddress> ParseGpsdAddress(std::string_view text) {
  GpsdAddress address;
  std::string_view rest = text;
  if (rest.starts_with('[')) {
    const auto close = rest.find(']');
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    address.host = std::string(rest.substr(1, close - 1));
    rest.remove_prefix(close + 1);
    if (!rest.empty() && !rest.starts_with(':')) return std::nullopt;
    if (!rest.empty()) rest.remove_prefix(1);
  } else {
    const auto colon = rest.find(':');
    const std::string_view host = rest.substr(0, colon);
    if (!host.empty()) address.host = std::string(host);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
  }
  // rest is now PORT[:DEVICE]; the device is a path and may hold colons of its own.
  const auto colon = rest.find(':');
  const std::string_view port = rest.substr(0, colon);
  if (!port.empty()) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
      return std::nullopt;
    }
    address.port = static_cast<uint16_t>(value);
  }
  if (colon != std::string_view::npos) address.device = std::string(rest.substr(colon + 1));
  return address;
}

std::string GpsdEndpointText(const GpsdAddress& address) {
  // In brackets where it would not read back otherwise: an IPv6 address, or one that begins
  // with a bracket itself.
  const bool v6 = address.host.find(':') != std::string::npos || address.host.starts_with('[');
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + std::to_string(address.port);
}

}  // namespace gps
