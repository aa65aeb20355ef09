// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What a capture holds, sentence kind by kind, and which sentences fail their checksum; as
// stable text for scripts (gps-capture --summary) and for the recorded corpus's golden files.

#include <cstdint>
#include <span>
#include <string>

namespace gps::nmea {

struct SummaryCounts {
  int32_t sentences = 0;
  int32_t bad = 0;      // checksum present but wrong
  int32_t missing = 0;  // no checksum
};

// Appends the summary of one capture to out:
//   file NAME
//   bytes N
//   sentences N
//   unrecognized N                    "$" or "!" not followed by an address
//   kind ADDRESS count N bad N missing N      one line per kind, sorted by address
//   bad offset N line N kind ADDRESS expected HH found TEXT
//   missing offset N line N kind ADDRESS expected HH
// Offsets count bytes from 0; lines count from 1. In TEXT a byte outside "!" to "~" shows as
// \xHH; an empty found text shows as "-".
SummaryCounts AppendSummary(std::string& out, std::string_view name,
                            std::span<const uint8_t> bytes);

}  // namespace gps::nmea
