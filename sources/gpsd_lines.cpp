// SPDX-License-Identifier: BSD-2-Clause
#include "sources/gpsd_lines.h"

#include <algorithm>

namespace gps {
namespace {

bool IsNmea(std::span<const uint8_t> line) {
  if (line.empty() || (line.front() != '$' && line.front() != '!')) return false;
  return std::all_of(line.begin(), line.end(), [](uint8_t b) { return b >= 0x20 && b < 0x7F; });
}

bool IsJson(std::span<const uint8_t> line) {
  return line.size() >= 2 && line.front() == '{' && line.back() == '}';
}

}  // namespace

void GpsdLines::Feed(std::span<const uint8_t> bytes, std::vector<uint8_t>& nmea,
                     std::vector<std::string>* json) {
  while (!bytes.empty()) {
    const auto lf = std::find(bytes.begin(), bytes.end(), uint8_t{'\n'});
    const auto piece = bytes.first(static_cast<std::size_t>(lf - bytes.begin()));
    if (!overlong_) {
      if (partial_.size() + piece.size() + 1 > kMaxGpsdLine) {
        overlong_ = true;
        partial_.clear();
      } else {
        partial_.insert(partial_.end(), piece.begin(), piece.end());
      }
    }
    if (lf == bytes.end()) return;
    EndLine(nmea, json);
    bytes = bytes.subspan(piece.size() + 1);
  }
}

void GpsdLines::EndLine(std::vector<uint8_t>& nmea, std::vector<std::string>* json) {
  if (overlong_) {
    overlong_ = false;
    ++dropped_;
    return;
  }
  const bool cr = !partial_.empty() && partial_.back() == '\r';
  const std::span<const uint8_t> body(partial_.data(), partial_.size() - (cr ? 1 : 0));
  if (IsNmea(body)) {
    nmea.insert(nmea.end(), partial_.begin(), partial_.end());
    nmea.push_back('\n');
  } else if (IsJson(body)) {
    if (json != nullptr) json->emplace_back(body.begin(), body.end());
  } else if (!body.empty()) {
    ++dropped_;
  }
  partial_.clear();
}

}  // namespace gps
