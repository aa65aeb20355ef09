// SPDX-License-Identifier: BSD-2-Clause
#include "core/sentence_index.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace gps::nmea {

namespace {
constexpr std::size_t kNoKind = static_cast<std::size_t>(-1);
}

SentenceIndex::AddressKey SentenceIndex::KeyOf(const Sentence& s) {
  AddressKey key;
  const char* a = s.address.data();
  const std::size_t n = s.address.size();  // 2 to 12
  const char* const end = s.text.data() + s.text.size();
  if (std::endian::native == std::endian::little && end - a >= 16) {
    std::memcpy(&key.low, a, sizeof key.low);
    std::memcpy(&key.high, a + 8, sizeof key.high);
    if (n < 8) {
      key.low &= (uint64_t{1} << (8 * n)) - 1;
      key.high = 0;
    } else {
      key.high = n == 8 ? 0 : key.high & (~uint64_t{0} >> (64 - 8 * (n - 8)));
    }
    return key;
  }
  for (std::size_t i = 0; i < n; ++i) {
    (i < 8 ? key.low : key.high) |= uint64_t{static_cast<uint8_t>(a[i])} << (8 * (i % 8));
  }
  return key;
}

int32_t SentenceIndex::KindOf(const Sentence& s) {
  // A receiver sends its kinds in the same order every second: the kind that followed the
  // last one the time before is tried first, then the few there are, before a string is made.
  const AddressKey key = KeyOf(s);
  const std::size_t last = lastKind_;
  if (last < kinds_.size()) {
    const std::size_t guess = following_[last];
    if (guess < kinds_.size() && keys_[guess] == key) {
      lastKind_ = guess;
      return static_cast<int32_t>(guess);
    }
  }
  std::size_t found = 0;
  while (found < keys_.size() && keys_[found] != key) ++found;
  if (found == kinds_.size()) {
    kinds_.push_back({std::string(s.address)});
    keys_.push_back(key);
    following_.push_back(kNoKind);  // nothing has followed it yet
  }
  if (last < kinds_.size()) following_[last] = found;
  lastKind_ = found;
  return static_cast<int32_t>(found);
}

void SentenceIndex::Update(std::span<const uint8_t> bytes, bool final) {
  if (next_.offset > bytes.size()) return;
  next_ = ForEachParsedSentenceFrom(bytes, next_, final, Split::Head, scratch_,
                                    [this](const SentenceSpan& span, const Sentence* s) {
                                      if (s == nullptr) {
                                        unrecognized_.push_back(static_cast<int32_t>(span.offset));
                                        return true;
                                      }
                                      IndexedSentence e;
                                      e.offset = static_cast<int32_t>(span.offset);
                                      e.length = static_cast<int32_t>(span.text.size());
                                      e.line = static_cast<int32_t>(span.line);
                                      e.kind = KindOf(*s);
                                      e.checksum = s->checksum;
                                      e.expected = s->expected;
                                      KindCount& k = kinds_[static_cast<std::size_t>(e.kind)];
                                      ++k.count;
                                      if (e.checksum == ChecksumState::Bad) ++k.bad;
                                      if (e.checksum == ChecksumState::Missing) ++k.missing;
                                      sentences_.push_back(e);
                                      return true;
                                    });
}

SentenceIndex::FrontDrop SentenceIndex::WhatDropFrontTakes(std::size_t bytes) const {
  FrontDrop drop;
  drop.sentences = static_cast<std::size_t>(FirstAtOrAfter(bytes) - sentences_.begin());
  std::vector<int32_t> left(kinds_.size());
  for (std::size_t k = 0; k < kinds_.size(); ++k) left[k] = kinds_[k].count;
  for (std::size_t i = 0; i < drop.sentences; ++i) {
    if (--left[static_cast<std::size_t>(sentences_[i].kind)] == 0) drop.kindsGo = true;
  }
  return drop;
}

std::vector<IndexedSentence>::const_iterator SentenceIndex::FirstAtOrAfter(
    std::size_t offset) const {
  return std::lower_bound(sentences_.begin(), sentences_.end(), offset,
                          [](const IndexedSentence& s, std::size_t o) {
                            return static_cast<std::size_t>(s.offset) < o;
                          });
}

void SentenceIndex::DropFront(std::span<const uint8_t> dropped) {
  const std::size_t bytes = dropped.size();
  if (bytes == 0) return;
  const auto kept = FirstAtOrAfter(bytes);
  for (auto s = sentences_.cbegin(); s != kept; ++s) {
    KindCount& k = kinds_[static_cast<std::size_t>(s->kind)];
    --k.count;
    if (s->checksum == ChecksumState::Bad) --k.bad;
    if (s->checksum == ChecksumState::Missing) --k.missing;
  }
  sentences_.erase(sentences_.cbegin(), kept);
  unrecognized_.erase(
      unrecognized_.begin(),
      std::lower_bound(unrecognized_.begin(), unrecognized_.end(), static_cast<int32_t>(bytes)));
  // Lines are counted by their line feeds, as the walk counts them.
  const auto lines =
      static_cast<int32_t>(std::count(dropped.begin(), dropped.end(), uint8_t{'\n'}));
  const auto shift = static_cast<int32_t>(bytes);
  for (IndexedSentence& s : sentences_) {
    s.offset -= shift;
    s.line -= lines;
  }
  for (int32_t& at : unrecognized_) at -= shift;
  if (next_.offset >= bytes) {
    next_.offset -= bytes;
    next_.line -= static_cast<std::size_t>(lines);
  } else {
    next_ = WalkPoint{};  // the sentence it waited for began in the dropped bytes
  }
  DropEmptyKinds();
}

void SentenceIndex::DropEmptyKinds() {
  for (std::size_t k = kinds_.size(); k-- > 0;) {
    if (kinds_[k].count > 0) continue;
    kinds_.erase(kinds_.begin() + static_cast<std::ptrdiff_t>(k));
    keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(k));
    following_.erase(following_.begin() + static_cast<std::ptrdiff_t>(k));
    const auto moved = [k](std::size_t& kind) {
      if (kind == k) {
        kind = kNoKind;
      } else if (kind != kNoKind && kind > k) {
        --kind;
      }
    };
    for (std::size_t& f : following_) moved(f);
    moved(lastKind_);
    const auto gone = static_cast<int32_t>(k);
    for (IndexedSentence& s : sentences_) {
      if (s.kind > gone) --s.kind;
    }
  }
}

void SentenceIndex::Clear() {
  *this = SentenceIndex();
}

}  // namespace gps::nmea
