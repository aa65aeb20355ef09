#pragma once
// The one line that tells the user why the receiver's port did not open, with what usually
// helps.

#include <string>

#include "port_claim.h"

namespace gps {

// "COM1 (/dev/ttyACM0): <reason in plain words>; <remedy>", no line end.
std::string PortFailureText(int comNumber, const PortFailure& failure);

}  // namespace gps
