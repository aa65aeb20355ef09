// SPDX-License-Identifier: BSD-2-Clause
#include "core/selection.h"

#include <cstring>

#include "core/cp1251.h"

namespace gps {

namespace {
constexpr std::size_t kKeyLength = 6;
}

SelectionResult SelectSentences(const CaptureStore& store, std::string_view key) {
  SelectionResult r;
  const uint8_t* buf = store.Bytes().data();
  const std::size_t end = store.Bytes().size();
  // The key is compared as six characters; any other length can never match.
  const bool keyUsable = key.size() == kKeyLength && key.front() == '$';
  std::size_t i = 0;
  while (keyUsable && i < end) {
    const auto* dollar = static_cast<const uint8_t*>(std::memchr(buf + i, '$', end - i));
    if (dollar == nullptr) break;
    const auto p = static_cast<std::size_t>(dollar - buf);
    if (end - p < kKeyLength || std::memcmp(dollar, key.data(), kKeyLength) != 0) {
      i = p + 1;  // a "$" inside a skipped stretch is still examined
      continue;
    }
    const auto* lf = static_cast<const uint8_t*>(std::memchr(dollar, '\n', end - p));
    const std::size_t stop = lf != nullptr ? static_cast<std::size_t>(lf - buf) + 1 : end;
    r.byteCount += static_cast<int32_t>(stop - p);
    const uint8_t* text = dollar + 1;
    std::size_t len = stop - p - 1;
    if (const void* zero = std::memchr(text, 0, len); zero != nullptr) {
      len = static_cast<std::size_t>(static_cast<const uint8_t*>(zero) - text);
    }
    r.items.push_back(Cp1251ToUtf8({text, len}));
    r.offsets.push_back(static_cast<int32_t>(p));
    i = stop;
  }
  return r;
}

}  // namespace gps
