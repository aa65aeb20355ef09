// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Why reading NMEA over the network failed, and the one line that tells the user so, with what
// usually helps: the same form as gpsd's failures.

#include <string>

#include "sources/net_address.h"

namespace gps {

struct NetFailure {
  enum class Reason {
    kNone,
    kUnknownHost,   // the host name does not resolve
    kRefused,       // TCP: nothing listens on the port
    kNoAnswer,      // TCP: no connection within the time allowed
    kAddressInUse,  // UDP: another program listens on the port
    kNoAddress,     // UDP: the address is not one of this machine's
    kGone,          // TCP: the server closed or reset the connection during a capture
    kOther,
  };
  Reason reason = Reason::kNone;
  int error = 0;       // errno, where one applies
  std::string detail;  // the resolver's words, where given
  explicit operator bool() const { return reason != Reason::kNone; }
};

// How long a TCP connect may take.
inline constexpr int kNetConnectMs = 2000;

// One line, no line end, e.g. "TCP 127.0.0.1:10110: connection refused (nothing listens
// there); start the server or check the address given with --tcp".
std::string NetFailureText(const NetAddress& address, const NetFailure& failure);

}  // namespace gps
