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
  }
  if (change.dropped) {
    // A capture that keeps the newest bytes dropped old ones: the copy starts again from what
    // the store holds, so that it never grows past the store.
    restart_ = true;
    taken_.assign(store.Bytes().begin(), store.Bytes().end());
  } else {
    taken_.insert(taken_.end(), change.added.begin(), change.added.end());
  }
  begin_ = change.begin;
  loadedEnd_ = change.loadedEnd;
  return restart_ ? Change::kRestarted : Change::kAppended;
}

void CaptureMirror::Apply() {
  if (restart_) {
    bytes_.clear();
    complete_ = 0;
    index_.Clear();
    restart_ = false;
  }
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
