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
  taken_.insert(taken_.end(), change.added.begin(), change.added.end());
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
  complete_ = std::min(static_cast<std::size_t>(loadedEnd_), bytes_.size());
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
