// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The receiver's bytes as they arrive, frame by frame, cut into whole sentences: each from its
// lead to the end of its checksum, line end left off, its checksum good. A sentence split
// between two frames is kept until its end comes; a line longer than any sentence is dropped,
// so what is kept never grows with the length of a session.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace gps::ui {

class ReceivedLines {
 public:
  // Longer than any sentence a receiver sends (NMEA's 82, u-blox's PUBX,03 more).
  static constexpr std::size_t kMaxLine = 512;
  using Line = std::function<void(std::string_view sentence)>;

  // Calls line for every whole sentence with a good checksum that bytes end.
  void Add(std::string_view bytes, const Line& line);
  // What was kept of a sentence not yet ended goes (a fresh capture, another source).
  void Clear() { partial_.clear(); }

 private:
  void End(const Line& line);

  std::string partial_;
  bool overlong_ = false;  // the line under way passed kMaxLine: dropped up to its end
};

}  // namespace gps::ui
