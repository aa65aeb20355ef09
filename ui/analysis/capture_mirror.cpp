// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/capture_mirror.h"

#include <algorithm>

namespace gps::ui {

CaptureMirror::Change CaptureMirror::TakeFrom(const CaptureStore& store,
                                              const SentSentences* sent) {
  const StoreChange change = follower_.Follow(store);
  const bool sentChanged = sent != nullptr && sent->Changes() != sentChanges_;
  if (!change.Any() && !sentChanged) return Change::kNone;
  if (change.fresh) {
    restart_ = true;
    taken_.clear();
    drop_ = 0;
  }
  if (change.dropped) {
    // A capture that keeps the newest bytes dropped old ones: the copy drops the same from its
    // front, or, when the store dropped all the copy holds and more, starts again from what
    // the store holds, so that it never grows past the store.
    const uint64_t gone = change.begin - begin_;
    if (restart_ || !taken_.empty() || gone >= bytes_.size()) {
      restart_ = true;
      drop_ = 0;
      taken_.assign(store.Bytes().begin(), store.Bytes().end());
    } else {
      drop_ = static_cast<std::size_t>(gone);
      taken_.assign(change.added.begin(), change.added.end());
    }
  } else {
    taken_.insert(taken_.end(), change.added.begin(), change.added.end());
  }
  // A copy that starts again places every sentence sent anew.
  if (sent != nullptr && (sentChanged || restart_)) {
    sentChanges_ = sent->Changes();
    sentTaken_ = sent->Held(0);
  }
  if (change.Any()) {
    takenBegin_ = change.begin;
    loadedEnd_ = change.loadedEnd;
  }
  if (restart_) return Change::kRestarted;
  return drop_ > 0 ? Change::kDropped : Change::kAppended;
}

CaptureMirror::FrontDrop CaptureMirror::WhatDropTakes() const {
  const nmea::SentenceIndex::FrontDrop sentences = index_.WhatDropFrontTakes(drop_);
  // A sentence sent before the first byte kept stands before every sentence kept.
  const auto sent = static_cast<std::size_t>(
      std::find_if(sentRows_.begin(), sentRows_.end(),
                   [this](const SentRow& s) { return s.offset >= drop_; }) -
      sentRows_.begin());
  return {drop_, sentences.sentences + sent, sentences.kindsGo};
}

void CaptureMirror::DropFront() {
  if (drop_ == 0) return;
  const std::size_t rows = WhatDropTakes().rows;
  const std::span<const uint8_t> dropped = std::span<const uint8_t>(bytes_).first(drop_);
  index_.DropFront(dropped);
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(drop_));
  begin_ += drop_;
  complete_ -= std::min(complete_, drop_);
  const auto kept = std::find_if(sentRows_.begin(), sentRows_.end(),
                                 [this](const SentRow& s) { return s.offset >= drop_; });
  sentRows_.erase(sentRows_.begin(), kept);
  for (SentRow& s : sentRows_) {
    s.row -= rows;
    s.offset -= drop_;
  }
  std::erase_if(sentWaiting_, [this](const SentSentence& s) { return s.at < begin_; });
  drop_ = 0;
}

void CaptureMirror::Apply() {
  if (restart_) {
    bytes_.clear();
    complete_ = 0;
    index_.Clear();
    sentRows_.clear();
    sentWaiting_.clear();
    lastSentNumber_ = 0;
    restart_ = false;
  }
  DropFront();  // when the caller did not
  begin_ = takenBegin_;
  const std::size_t listed = index_.Sentences().size();
  bytes_.insert(bytes_.end(), taken_.begin(), taken_.end());
  taken_.clear();
  // The loaded bytes end at a capture offset; the copy starts where the store's bytes do.
  complete_ = loadedEnd_ > begin_
                  ? std::min(static_cast<std::size_t>(loadedEnd_ - begin_), bytes_.size())
                  : 0;
  const std::span<const uint8_t> all(bytes_);
  // The index does nothing with bytes it has already passed.
  if (complete_ > 0) index_.Update(all.first(complete_), true);
  index_.Update(all, false);
  PlaceSent(listed);
}

void CaptureMirror::PlaceSent(std::size_t listed) {
  if (sentTaken_) {
    // Those sent before the copy's first byte are not in it; those already taken stay.
    for (SentSentence& s : *sentTaken_) {
      if (s.number > lastSentNumber_ && s.at >= begin_) {
        lastSentNumber_ = s.number;
        sentWaiting_.push_back(std::move(s));
      }
    }
    sentTaken_.reset();
  }
  const auto& sentences = index_.Sentences();
  std::size_t placed = 0;
  for (; placed < sentWaiting_.size(); ++placed) {
    const SentSentence& s = sentWaiting_[placed];
    const auto offset = static_cast<std::size_t>(s.at - begin_);
    // A sentence that began before it went and is still arriving would come before it.
    if (offset > index_.Next().offset) break;
    auto before = static_cast<std::size_t>(
        std::lower_bound(sentences.begin(), sentences.end(), offset,
                         [](const nmea::IndexedSentence& i, std::size_t o) {
                           return static_cast<std::size_t>(i.offset) < o;
                         }) -
        sentences.begin());
    // Noted after sentences past its place were listed (its sender heard late that it went):
    // it comes after them, as the list only grows at its end, and its place with it.
    std::size_t place = offset;
    if (before < listed) {
      before = listed;
      place = std::max(place, static_cast<std::size_t>(sentences[listed - 1].offset) + 1);
    }
    sentRows_.push_back({before + sentRows_.size(), place, std::move(s.wire)});
  }
  sentWaiting_.erase(sentWaiting_.begin(),
                     sentWaiting_.begin() + static_cast<std::ptrdiff_t>(placed));
}

const CaptureMirror::SentRow* CaptureMirror::SentOfRow(std::size_t row) const {
  const auto at = std::lower_bound(sentRows_.begin(), sentRows_.end(), row,
                                   [](const SentRow& s, std::size_t r) { return s.row < r; });
  return at != sentRows_.end() && at->row == row ? &*at : nullptr;
}

std::optional<std::size_t> CaptureMirror::SentenceOfRow(std::size_t row) const {
  const auto after = std::upper_bound(sentRows_.begin(), sentRows_.end(), row,
                                      [](std::size_t r, const SentRow& s) { return r < s.row; });
  if (after != sentRows_.begin() && std::prev(after)->row == row) return std::nullopt;
  const std::size_t i = row - static_cast<std::size_t>(after - sentRows_.begin());
  if (i >= index_.Sentences().size()) return std::nullopt;
  return i;
}

std::size_t CaptureMirror::RowOfSentence(std::size_t i) const {
  // Each sent row before it moves it one down; sent rows stand at rows in increasing order.
  std::size_t row = i;
  for (const SentRow& s : sentRows_) {
    if (s.row > row) break;
    ++row;
  }
  return row;
}

std::string_view CaptureMirror::Text(const nmea::IndexedSentence& s) const {
  return {reinterpret_cast<const char*>(bytes_.data()) + s.offset,
          static_cast<std::size_t>(s.length)};
}

}  // namespace gps::ui
