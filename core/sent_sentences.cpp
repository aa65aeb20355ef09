// SPDX-License-Identifier: BSD-2-Clause
#include "core/sent_sentences.h"

#include <algorithm>

namespace gps {

void SentSentences::Note(uint64_t at, std::chrono::steady_clock::time_point when,
                         std::string_view wire) {
  ++changes_;
  // The store's End never goes back within a capture; a caller's mistake does not unsort.
  if (!kept_.empty()) at = std::max(at, kept_.back().at);
  if (kept_.size() == kMaxKept) kept_.pop_front();
  kept_.push_back({at, when, std::string(wire.substr(0, kMaxWireBytes)), ++numbered_});
}

void SentSentences::DropBefore(uint64_t begin) {
  if (kept_.empty() || kept_.front().at >= begin) return;
  ++changes_;
  while (!kept_.empty() && kept_.front().at < begin) kept_.pop_front();
}

void SentSentences::Clear() {
  ++changes_;
  kept_.clear();
}

std::vector<SentSentence> SentSentences::Held(uint64_t begin) const {
  const auto first = std::find_if(kept_.begin(), kept_.end(),
                                  [begin](const SentSentence& s) { return s.at >= begin; });
  return {first, kept_.end()};
}

std::string_view SentLineText(std::string_view wire) {
  while (!wire.empty() && (wire.back() == '\r' || wire.back() == '\n')) wire.remove_suffix(1);
  return wire;
}

}  // namespace gps
