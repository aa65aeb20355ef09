// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The sentences the user sent to the receiver during the capture. They are kept beside the
// capture store and never in it: the store holds what the receiver said, and its counters, the
// selection, save, export and the analysis read only that. Each sent sentence keeps where the
// capture stood when it went (CaptureStore::End), so that the views can show it in its place.
// A few hundred are kept, the oldest going first, whatever the length of the session.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace gps {

struct SentSentence {
  uint64_t at = 0;  // the capture offset where it went: the store's End then
  std::chrono::steady_clock::time_point when;
  std::string wire;     // the bytes sent, line end included, up to kMaxWireBytes of them
  uint64_t number = 0;  // 1 for the first sentence the program sent, and so on
};

class SentSentences {
 public:
  // Far more than a person sends in the 100000 bytes a store holds.
  static constexpr std::size_t kMaxKept = 256;
  // An NMEA sentence has at most 82; a longer one is kept in part.
  static constexpr std::size_t kMaxWireBytes = 256;

  // A sentence sent at capture offset at of the current capture.
  void Note(uint64_t at, std::chrono::steady_clock::time_point when, std::string_view wire);
  // Those sent before begin (the oldest byte the store still holds) go.
  void DropBefore(uint64_t begin);
  // A fresh capture: nothing sent yet.
  void Clear();

  // The sentences sent at or after begin, oldest first.
  std::vector<SentSentence> Held(uint64_t begin) const;
  // Counts every change, for a reader that looks again only when something changed.
  uint64_t Changes() const { return changes_; }

 private:
  std::deque<SentSentence> kept_;  // in order of at
  uint64_t changes_ = 0;
  uint64_t numbered_ = 0;
};

// The sentence's text without its line end, as a view shows it on a line of its own.
std::string_view SentLineText(std::string_view wire);

}  // namespace gps
