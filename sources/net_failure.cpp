// SPDX-License-Identifier: BSD-2-Clause
#include "sources/net_failure.h"

#include <cstring>

#include "sources/printable_text.h"

namespace gps {

std::string NetFailureText(const NetAddress& address, const NetFailure& f) {
  const std::string at = Printable(NetSourceName(address));
  const bool tcp = address.kind == NetAddress::Kind::kTcp;
  const std::string option = tcp ? "--tcp HOST:PORT" : "--udp [HOST:]PORT";
  using R = NetFailure::Reason;
  switch (f.reason) {
    case R::kNone:
      return at + ": connected";
    case R::kUnknownHost:
      return at + ": unknown host (" + Printable(f.detail) + "); give the address with " + option;
    case R::kRefused:
      return at + ": connection refused (nothing listens there); start the server or check " +
             "the address given with --tcp";
    case R::kNoAnswer:
      return at + ": no answer within " + std::to_string(kNetConnectMs / 1000) +
             " s; check the address given with --tcp and that the server runs there";
    case R::kAddressInUse:
      return at + ": the port is in use by another program; close it or choose another port " +
             "with --udp";
    case R::kNoAddress:
      return at + ": not an address of this machine; give the port alone with --udp PORT";
    case R::kGone:
      return at + ": connection lost during the capture, which keeps what it has; start the " +
             "server again and choose \"Работа с устройством GPS\" to reconnect";
    case R::kOther:
      break;
  }
  return at + ": " +
         (f.error != 0 ? std::string(std::strerror(f.error)) : std::string("could not open")) +
         "; check the address given with " + option;
}

}  // namespace gps
