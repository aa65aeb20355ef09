// SPDX-License-Identifier: BSD-2-Clause
#include "core/capture_store.h"

#include <algorithm>
#include <cstring>

namespace gps {

AppendResult CaptureStore::Append(std::span<const uint8_t> bytes, uint8_t lineEnd) {
  AppendResult r;
  const std::size_t n = std::min(bytes.size(), static_cast<std::size_t>(FreeRoom()));
  if (n == 0) return r;
  std::memcpy(bytes_.data() + size_, bytes.data(), n);
  for (std::size_t i = 0; i < n; ++i) {
    if (bytes[i] == lineEnd) {
      ++r.lineEnds;
      r.sizeAtLastLineEnd = size_ + static_cast<int32_t>(i) + 1;
    }
  }
  r.stored = static_cast<int32_t>(n);
  size_ += r.stored;
  received_ += n;
  lineCount_ += r.lineEnds;
  return r;
}

AppendResult CaptureStore::AppendKeepingNewest(std::span<const uint8_t> bytes, uint8_t lineEnd) {
  if (bytes.size() <= static_cast<std::size_t>(FreeRoom())) return Append(bytes, lineEnd);
  // The held bytes followed by the new ones, as one run of which a front part goes: at least
  // what does not fit, and a tenth of the store, then on to the next line end.
  const std::size_t held = static_cast<std::size_t>(size_);
  const std::size_t total = held + bytes.size();
  const std::size_t excess = total - static_cast<std::size_t>(kStoreSize);
  const std::size_t least = std::max(excess, static_cast<std::size_t>(kStoreDropAtLeast));
  const auto at = [&](std::size_t i) { return i < held ? bytes_[i] : bytes[i - held]; };
  // A sentence is at most 82 characters: past a few of them, the text has no lines to keep.
  constexpr std::size_t kLongestSearch = 1024;
  std::size_t cut = least;
  for (std::size_t i = least; i <= std::min(total, least + kLongestSearch); ++i) {
    if (at(i - 1) == lineEnd) {
      cut = i;
      break;
    }
  }

  AppendResult r;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != lineEnd) continue;
    ++r.lineEnds;
    if (held + i >= cut) r.sizeAtLastLineEnd = static_cast<int32_t>(held + i + 1 - cut);
  }
  if (cut < held) {
    std::memmove(bytes_.data(), bytes_.data() + cut, held - cut);
    std::memcpy(bytes_.data() + (held - cut), bytes.data(), bytes.size());
  } else {
    std::memcpy(bytes_.data(), bytes.data() + (cut - held), total - cut);
  }
  size_ = static_cast<int32_t>(total - cut);
  r.stored = static_cast<int32_t>(bytes.size());
  received_ += bytes.size();
  lineCount_ += r.lineEnds;
  return r;
}

void CaptureStore::StartFresh() {
  size_ = 0;
  lineCount_ = 0;
  received_ = 0;
  loadedEnd_ = 0;
  ++generation_;
}

CaptureStore& ProgramStore() {
  static CaptureStore store;
  return store;
}

}  // namespace gps
