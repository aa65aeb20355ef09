// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/capture_mirror.h"

#include <algorithm>

namespace gps::ui {

CaptureMirror::Change CaptureMirror::TakeFrom(const CaptureStore& store) {
  const StoreChange change = follower_.Follow(store);
  if (!change.Any()) return Change::kNone;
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
  takenBegin_ = change.begin;
  loadedEnd_ = change.loadedEnd;
  if (restart_) return Change::kRestarted;
  return drop_ > 0 ? Change::kDropped : Change::kAppended;
}

void CaptureMirror::DropFront() {
  if (drop_ == 0) return;
  const std::span<const uint8_t> dropped = std::span<const uint8_t>(bytes_).first(drop_);
  index_.DropFront(dropped);
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(drop_));
  begin_ += drop_;
  complete_ -= std::min(complete_, drop_);
  drop_ = 0;
}

void CaptureMirror::Apply() {
  if (restart_) {
    bytes_.clear();
    complete_ = 0;
    index_.Clear();
    restart_ = false;
  }
  DropFront();  // when the caller did not
  begin_ = takenBegin_;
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
}

std::string_view CaptureMirror::Text(const nmea::IndexedSentence& s) const {
  return {reinterpret_cast<const char*>(bytes_.data()) + s.offset,
          static_cast<std::size_t>(s.length)};
}

}  // namespace gps::ui
