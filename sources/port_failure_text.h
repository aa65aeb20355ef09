// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The one line that tells the user why the receiver's port did not open, or that it went
// away, with what usually helps.

#include <string>

#include "sources/port_claim.h"

namespace gps {

// "COM1 (/dev/ttyACM0): <reason in plain words>; <remedy>", no line end.
std::string PortFailureText(int comNumber, const PortFailure& failure);

// "COM1 (/dev/ttyACM0): the receiver hung up; ..." for a port that went away during a
// capture, no line end.
std::string PortHangUpText(int comNumber, const std::string& path);

}  // namespace gps
