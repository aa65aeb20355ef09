// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The analysis window's own copy of the store's bytes and the index of their sentences, and
// beside them the sentences the user sent to the receiver meanwhile, never among the bytes.
// Taking only what is new keeps the time under the reader's hold short; the sentences are
// then read from the copy without holding anything.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/capture_store.h"
#include "core/sent_sentences.h"
#include "core/sentence_index.h"
#include "core/store_follower.h"

namespace gps::ui {

class CaptureMirror {
 public:
  // kDropped: the store dropped old bytes that the copy holds (a capture that keeps the
  // newest bytes), and may have gained new ones.
  enum class Change { kNone, kAppended, kDropped, kRestarted };

  // A sentence sent to the receiver, in its place among the indexed sentences: after every
  // sentence that began before it went.
  struct SentRow {
    std::size_t row = 0;     // among the indexed sentences and the sent ones before it
    std::size_t offset = 0;  // in the copy: where the capture stood when it went
    std::string wire;        // as sent (the store's code page), line end included
  };

  // Takes what the store gained since the last call, following it by its generation and
  // offsets; a fresh capture restarts the copy, and so do old bytes dropped from the store
  // beyond what the copy holds. Run under the reader's hold. What it takes waits aside (the
  // copy and its index, which the models read, stay as they are) until DropFront and Apply.
  // With sent, the sentences sent to the receiver are taken too, when they changed.
  Change TakeFrom(const CaptureStore& store, const SentSentences* sent = nullptr);
  // After kDropped: how many bytes go from the copy's front, and what of its rows goes with
  // them, the first ones (before DropFront, which drops them: the models tell their views in
  // between). A kind goes when none of its sentences is left.
  struct FrontDrop {
    std::size_t bytes = 0;
    std::size_t rows = 0;
    bool kindsGo = false;
  };
  FrontDrop WhatDropTakes() const;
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

  // The sentences sent that are still in the copy and whose place the index has reached (the
  // receiver's line in progress when one went has ended), in order. A list of rows that holds
  // the indexed sentences and these grows at its end and loses its first rows as the oldest
  // bytes go, until a restart.
  const std::vector<SentRow>& SentRows() const { return sentRows_; }
  // Every indexed sentence and every sent row: the rows of the sentence list.
  std::size_t Rows() const { return index_.Sentences().size() + sentRows_.size(); }
  // The row's indexed sentence (an index into Index().Sentences()), or none for a sent row.
  std::optional<std::size_t> SentenceOfRow(std::size_t row) const;
  // The sent row at row, or nullptr.
  const SentRow* SentOfRow(std::size_t row) const;
  // The row of the indexed sentence i.
  std::size_t RowOfSentence(std::size_t i) const;

 private:
  StoreFollower follower_;
  // Taken, not yet applied.
  bool restart_ = false;
  std::vector<uint8_t> taken_;
  uint64_t loadedEnd_ = 0;
  uint64_t takenBegin_ = 0;  // the store's Begin at the last look
  std::size_t drop_ = 0;     // bytes to drop from the copy's front
  uint64_t sentChanges_ = 0;
  std::optional<std::vector<SentSentence>> sentTaken_;

  std::vector<uint8_t> bytes_;  // the capture from the oldest byte the store held at the look
  uint64_t begin_ = 0;          // the capture offset of bytes_.front()
  std::size_t complete_ = 0;
  nmea::SentenceIndex index_;
  // The sentences sent since the copy began, not yet in its rows; and those in its rows.
  std::vector<SentSentence> sentWaiting_;
  uint64_t lastSentNumber_ = 0;  // the newest sent sentence taken into sentWaiting_
  std::vector<SentRow> sentRows_;
  // Moves the waiting sentences whose place the index has reached into the rows.
  // listed: the sentences the list held before this Apply.
  void PlaceSent(std::size_t listed);
};

}  // namespace gps::ui
