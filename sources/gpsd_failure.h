// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Why reading through gpsd failed, and the one line that tells the user so, with what usually
// helps: the same form as the port's failures.

#include <cstdint>
#include <string>

#include "sources/gpsd_address.h"

namespace gps {

struct GpsdFailure {
  enum class Reason {
    kNone,
    kUnknownHost,    // the host name does not resolve
    kNotListening,   // nothing listens on the port
    kNoAnswer,       // no connection, or no greeting, within the time allowed
    kNotGpsd,        // something answered, but not with gpsd's VERSION report
    kUnknownDevice,  // gpsd does not know the device named
    kRefused,        // gpsd answered the watch request with an error
    kGone,           // gpsd closed the connection during a capture
    kOther,
  };
  Reason reason = Reason::kNone;
  int error = 0;       // errno, where one applies
  std::string detail;  // the resolver's or gpsd's own words, where given
  explicit operator bool() const { return reason != Reason::kNone; }
};

// How long connecting and gpsd's greeting and watch answer may take, in all.
inline constexpr int kGpsdAnswerMs = 2000;

// One line, no line end, e.g. "gpsd not running on 127.0.0.1:2947; start it (systemctl
// start gpsd) or use --com1".
std::string GpsdFailureText(const GpsdAddress& address, const GpsdFailure& failure);

}  // namespace gps

namespace gps {

// The one line told when a connection ends after dropping lines.
std::string GpsdDroppedText(const GpsdAddress& address, uint64_t dropped);

}  // namespace gps
