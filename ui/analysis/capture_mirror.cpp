// SPDX-License-Identifier: BSD-2-Clause
#include "ui/analysis/capture_mirror.h"

#include <algorithm>
#include <cstring>

namespace gps::ui {
namespace {
// Bytes compared at the end of the copy to notice a reset followed by a larger capture.
constexpr std::size_t kCheckedTail = 32;
}  // namespace

CaptureMirror::Change CaptureMirror::TakeFrom(const CaptureStore& store, int32_t complete) {
  const auto stored = static_cast<std::size_t>(store.Stored());
  const uint8_t* held = store.CaptureBuffer.data();
  Change change = Change::kNone;
  const std::size_t tail = std::min(kCheckedTail, bytes_.size());
  const bool same = stored >= bytes_.size() &&
                    (tail == 0 || std::memcmp(held + bytes_.size() - tail,
                                              bytes_.data() + bytes_.size() - tail, tail) == 0);
  if (!same) {
    Clear();
    change = Change::kRestarted;
  }
  if (stored > bytes_.size()) {
    bytes_.insert(bytes_.end(), held + bytes_.size(), held + stored);
    if (change == Change::kNone) change = Change::kAppended;
  }
  const std::size_t whole = std::min(static_cast<std::size_t>(std::max(complete, 0)), stored);
  if (whole > complete_ && change == Change::kNone) change = Change::kAppended;
  complete_ = whole;
  return change;
}

void CaptureMirror::IndexNew() {
  const std::span<const uint8_t> all(bytes_);
  // The index does nothing with bytes it has already passed.
  if (complete_ > 0) index_.Update(all.first(complete_), true);
  index_.Update(all, false);
}

void CaptureMirror::Clear() {
  bytes_.clear();
  complete_ = 0;
  index_.Clear();
}

std::string_view CaptureMirror::Text(const nmea::IndexedSentence& s) const {
  return {reinterpret_cast<const char*>(bytes_.data()) + s.offset,
          static_cast<std::size_t>(s.length)};
}

}  // namespace gps::ui
