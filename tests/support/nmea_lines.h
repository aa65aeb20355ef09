// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Sentences written out for tests: the body given, its checksum worked out.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/nmea_sentence.h"

namespace gps::test {

// "$" + body + "*" + the two hex digits of the XOR of body's bytes.
inline std::string WithChecksum(std::string_view body) {
  uint8_t sum = 0;
  for (char c : body) sum ^= static_cast<uint8_t>(c);
  return "$" + std::string(body) + "*" + nmea::HexByte(sum);
}

// Hands every line that parses as a sentence to sink.Add, in order.
template <class Sink, class Lines>
void Feed(Sink& sink, const Lines& lines) {
  for (const auto& line : lines) {
    const std::string text(line);
    if (auto s = nmea::ParseSentence(text)) sink.Add(*s);
  }
}

}  // namespace gps::test
