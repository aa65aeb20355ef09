// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Sorts what gpsd sends into lines: NMEA sentences, kept byte for byte with their line end;
// gpsd's JSON reports; and anything else, dropped and counted. Holds at most one unfinished
// line of at most kMaxGpsdLine bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gps {

inline constexpr std::size_t kMaxGpsdLine = 4096;  // line end included

class GpsdLines {
 public:
  GpsdLines() { partial_.reserve(kMaxGpsdLine); }

  // Splits bytes at LF: each NMEA line ('$' or '!', printable ASCII, then CR LF or LF) is
  // appended to nmea; each JSON line ('{' ... '}') to json, without its line end, unless json
  // is null. Other lines, and lines longer than kMaxGpsdLine, are dropped and counted; an
  // empty line is passed over.
  void Feed(std::span<const uint8_t> bytes, std::vector<uint8_t>& nmea,
            std::vector<std::string>* json);

  // Lines dropped since construction.
  uint64_t Dropped() const { return dropped_; }

 private:
  void EndLine(std::vector<uint8_t>& nmea, std::vector<std::string>* json);

  std::vector<uint8_t> partial_;  // the line begun, without its LF
  bool overlong_ = false;         // the line begun went past the limit: skipped to its end
  uint64_t dropped_ = 0;
};

}  // namespace gps
