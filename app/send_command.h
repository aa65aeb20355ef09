// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// --send: one sentence to the receiver, through the port given with --com1 (at --baud) or
// through gpsd, without a window; the receiver's reply printed with its verdict. Exit status
// 0 on an acknowledgement (or once sent, for a receiver family that never answers), 1 on a
// refusal (by the receiver or gpsd) or no reply within the time allowed, 2 on a sentence that
// cannot be sent as typed or a source that cannot be opened.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "sources/gpsd_address.h"

namespace gps::app {

struct SendJob {
  std::string sentence;  // as typed: "$", checksum and line end may be left out
  int timeoutMs = 3000;  // how long the reply may take after the sentence went out
  std::string com1Path;  // the port (bytes as given), when not through gpsd
  uint32_t baud = 9600;
  std::optional<GpsdAddress> gpsd;
};

int RunSend(const SendJob& job, std::FILE* out, std::FILE* err);

}  // namespace gps::app
