// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The analysis window's own copy of the store's bytes and the index of their sentences.
// Taking only what is new keeps the time under the reader's hold short; the sentences are
// then read from the copy without holding anything.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/capture_store.h"
#include "core/sentence_index.h"
#include "core/store_follower.h"

namespace gps::ui {

class CaptureMirror {
 public:
  // kDropped: the store dropped old bytes that the copy holds (a capture that keeps the
  // newest bytes), and may have gained new ones.
  enum class Change { kNone, kAppended, kDropped, kRestarted };

  // Takes what the store gained since the last call, following it by its generation and
  // offsets; a fresh capture restarts the copy, and so do old bytes dropped from the store
  // beyond what the copy holds. Run under the reader's hold. What it takes waits aside (the
  // copy and its index, which the models read, stay as they are) until DropFront and Apply.
  Change TakeFrom(const CaptureStore& store);
  // After kDropped: how many bytes go from the copy's front, and what of the index goes with
  // them (before DropFront, which drops them: the models tell their views in between).
  std::size_t PendingDrop() const { return drop_; }
  nmea::SentenceIndex::FrontDrop WhatDropTakes() const { return index_.WhatDropFrontTakes(drop_); }
  void DropFront();
  // Puts what TakeFrom took into the copy and indexes it; run outside the hold, after
  // DropFront, and after a restart between the models' begin and end of their reset. The
  // first complete bytes are whole (loaded files): their last sentence is indexed without
  // waiting for a line end, as it ends with the file; one at the end of the bytes past them is
  // still arriving and waits.
  void Apply();

  const nmea::SentenceIndex& Index() const { return index_; }
  std::span<const uint8_t> Bytes() const { return bytes_; }
  // How many of the first bytes are complete (see Apply).
  std::size_t Complete() const { return complete_; }
  // The capture offset of the copy's first byte (CaptureStore::Begin when it was taken).
  uint64_t Begin() const { return begin_; }
  // The sentence's text from its lead to its line end, as captured (the store's code page).
  std::string_view Text(const nmea::IndexedSentence& s) const;

 private:
  StoreFollower follower_;
  // Taken, not yet applied.
  bool restart_ = false;
  std::vector<uint8_t> taken_;
  uint64_t loadedEnd_ = 0;
  uint64_t takenBegin_ = 0;  // the store's Begin at the last look
  std::size_t drop_ = 0;     // bytes to drop from the copy's front

  std::vector<uint8_t> bytes_;  // the capture from the oldest byte the store held at the look
  uint64_t begin_ = 0;          // the capture offset of bytes_.front()
  std::size_t complete_ = 0;
  nmea::SentenceIndex index_;
};

}  // namespace gps::ui
