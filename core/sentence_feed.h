// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The sentences of a capture that comes in pieces of any size, each parsed once, in order:
// whole sentences where they lie in their piece; only a sentence cut between two pieces is
// copied, up to its end. Several readers of one capture share a feed's walk.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/nmea_sentence.h"

namespace gps::nmea {

class SentenceFeed {
 public:
  using Visit = std::function<void(const Sentence&)>;

  explicit SentenceFeed(Split split = Split::Fields) : split_(split) {}

  // Visits every sentence that ends within bytes; starts that are no sentence are passed by.
  void Add(std::span<const uint8_t> bytes, const Visit& visit);
  // No more bytes: the sentence not yet ended is visited as it stands.
  void Finish(const Visit& visit);

 private:
  // Where the walk stopped: the lead of a sentence that reaches the end, or the end.
  std::size_t Walk(std::span<const uint8_t> bytes, std::size_t from, bool final,
                   const Visit& visit);

  Split split_;
  std::vector<uint8_t> pending_;  // from the lead of the sentence not yet ended
  Sentence scratch_;
};

}  // namespace gps::nmea
