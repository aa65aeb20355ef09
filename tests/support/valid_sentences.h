// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// What gpsd relays of a recording whose sentences all carry a checksum: the sentences whose
// checksum is right, byte for byte and in order. gpsd checks each sentence's checksum and
// drops those that fail it.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace gps::test {

// "$...*HH\r\n" (or '!') with HH the XOR of the bytes between the start and '*'.
inline bool ChecksumRight(const std::string& line) {
  if (line.size() < 6 || (line[0] != '$' && line[0] != '!') || !line.ends_with("\r\n")) {
    return false;
  }
  const std::size_t star = line.size() - 5;
  if (line[star] != '*') return false;
  unsigned sum = 0;
  for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(line[i]);
  char* end = nullptr;
  const std::string hex = line.substr(star + 1, 2);
  return std::strtoul(hex.c_str(), &end, 16) == sum && end == hex.c_str() + 2;
}

inline std::vector<std::string> Lines(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> lines(1);
  for (const uint8_t b : bytes) {
    lines.back() += static_cast<char>(b);
    if (b == '\n') lines.emplace_back();
  }
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// Every line of the recording has a checksum (right or wrong): sentences without one gpsd
// would pass on unchecked.
inline bool EveryLineHasChecksum(const std::vector<uint8_t>& recording) {
  for (const std::string& line : Lines(recording)) {
    if (line.size() < 5 || line[line.size() - 5] != '*') return false;
  }
  return true;
}

inline std::string ValidSentences(const std::vector<uint8_t>& recording) {
  std::string kept;
  for (const std::string& line : Lines(recording)) {
    if (ChecksumRight(line)) kept += line;
  }
  return kept;
}

}  // namespace gps::test
