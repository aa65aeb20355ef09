// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Where every sentence of a growing run of captured bytes lies, its kind and checksum state,
// with counts per kind. Taken piece by piece: each update indexes only the new bytes.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/nmea_sentence.h"

namespace gps::nmea {

struct IndexedSentence {
  int32_t offset = 0;  // of the lead, from 0
  int32_t length = 0;  // lead to line end, line end excluded
  int32_t line = 1;    // 1-based
  int32_t kind = 0;    // index into Kinds()
  ChecksumState checksum = ChecksumState::Missing;
  uint8_t expected = 0;
};

struct KindCount {
  std::string kind;  // the address, "GPGGA", "PGRME"
  int32_t count = 0;
  int32_t bad = 0;
  int32_t missing = 0;
};

class SentenceIndex {
 public:
  // Indexes the sentences of bytes past those already indexed; bytes must begin with the
  // bytes given before. final says no more bytes will follow, so a sentence without a line
  // end at the end counts too.
  void Update(std::span<const uint8_t> bytes, bool final);
  void Clear();

  // What dropping the first bytes of those indexed takes: the sentences that begin in them,
  // and whether a kind then has no sentence left.
  struct FrontDrop {
    std::size_t sentences = 0;
    bool kindsGo = false;
  };
  FrontDrop WhatDropFrontTakes(std::size_t bytes) const;
  // The bytes given so far lose their first dropped.size() bytes (dropped is them): the index
  // then is what a fresh index of the bytes after them would be, but for the order of its
  // kinds, which keep the order of their first sight. A kind with no sentence left goes, and
  // the kinds after it move up by one. The next update takes the bytes without the dropped.
  void DropFront(std::span<const uint8_t> dropped);

  const std::vector<IndexedSentence>& Sentences() const { return sentences_; }
  const std::vector<KindCount>& Kinds() const { return kinds_; }  // in order of first sight
  // Starts ("$" or "!") not followed by an address: no sentence.
  int32_t Unrecognized() const { return static_cast<int32_t>(unrecognized_.size()); }
  // Where the next update begins: the first byte not yet taken.
  WalkPoint Next() const { return next_; }

 private:
  // An address of up to 12 characters as two words, zero after its end: kinds are told apart
  // by two compares rather than a string compare.
  struct AddressKey {
    uint64_t low = 0;
    uint64_t high = 0;
    friend bool operator==(const AddressKey&, const AddressKey&) = default;
  };
  static AddressKey KeyOf(const Sentence& s);
  int32_t KindOf(const Sentence& s);
  std::vector<IndexedSentence>::const_iterator FirstAtOrAfter(std::size_t offset) const;
  void DropEmptyKinds();

  std::vector<IndexedSentence> sentences_;
  std::vector<KindCount> kinds_;
  std::vector<AddressKey> keys_;        // per kind
  std::vector<std::size_t> following_;  // per kind: the kind that came after it last time
  std::size_t lastKind_ = static_cast<std::size_t>(-1);  // none yet
  std::vector<int32_t> unrecognized_;  // the offsets of starts that are no sentence
  WalkPoint next_;
  Sentence scratch_;  // reused so that parsing does not allocate per sentence
};

}  // namespace gps::nmea
