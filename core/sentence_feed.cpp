// SPDX-License-Identifier: BSD-2-Clause
#include "core/sentence_feed.h"

#include <algorithm>

namespace gps::nmea {

namespace {

// Where the sentence cut at the end of the piece before ends in bytes: its first CR, LF or
// lead, or the end of bytes.
std::size_t CutSentenceEnd(std::span<const uint8_t> bytes) {
  return static_cast<std::size_t>(
      std::find_if(bytes.begin(), bytes.end(),
                   [](uint8_t b) { return b == '\r' || b == '\n' || b == '$' || b == '!'; }) -
      bytes.begin());
}

}  // namespace

std::size_t SentenceFeed::Walk(std::span<const uint8_t> bytes, std::size_t from, bool final,
                               const Visit& visit) {
  return ForEachParsedSentenceFrom(bytes, {from, 1}, final, split_, scratch_,
                                   [&visit](const SentenceSpan&, const Sentence* s) {
                                     if (s != nullptr) visit(*s);
                                     return true;
                                   })
      .offset;
}

void SentenceFeed::Add(std::span<const uint8_t> bytes, const Visit& visit) {
  std::size_t from = 0;
  if (!pending_.empty()) {
    // The cut sentence takes this piece's bytes up to its end, which ends it in the copy; the
    // walk of the piece goes on from that end (a lead there starts the next sentence).
    const std::size_t end = CutSentenceEnd(bytes);
    if (end == bytes.size()) {
      pending_.insert(pending_.end(), bytes.begin(), bytes.end());
      return;
    }
    pending_.insert(pending_.end(), bytes.begin(),
                    bytes.begin() + static_cast<std::ptrdiff_t>(end) + 1);
    Walk(pending_, 0, false, visit);
    pending_.clear();
    from = end;
  }
  const std::size_t stop = Walk(bytes, from, false, visit);
  pending_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(stop), bytes.end());
}

void SentenceFeed::Finish(const Visit& visit) {
  Walk(pending_, 0, true, visit);
  pending_.clear();
}

}  // namespace gps::nmea
