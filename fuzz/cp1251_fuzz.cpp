// SPDX-License-Identifier: BSD-2-Clause
// Arbitrary bytes, valid UTF-8 or not, into Utf8ToCp1251, checked against a strict decoder
// written here: a text is taken exactly when it is well-formed UTF-8 (no overlong forms, no
// surrogates, no stray or missing continuation bytes) and every character has a byte.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cp1251.h"
#include "fuzz_support.h"

namespace gps::fuzz {
namespace {

// The characters of well-formed UTF-8, or nothing.
std::optional<std::u32string> StrictDecode(std::string_view s) {
  std::u32string out;
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<uint8_t>(s[i]);
    std::size_t len = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (b0 < 0x80) {
      len = 1, c = b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      len = 2, c = b0 & 0x1F, least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      len = 3, c = b0 & 0x0F, least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      len = 4, c = b0 & 0x07, least = 0x10000;
    } else {
      return std::nullopt;
    }
    if (i + len > s.size()) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
      const auto b = static_cast<uint8_t>(s[i + k]);
      if ((b & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (b & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
    out.push_back(c);
    i += len;
  }
  return out;
}

// The byte for a character, searched over the whole code page.
std::optional<uint8_t> ByteFor(char32_t c) {
  for (int b = 0; b < 256; ++b) {
    if (Cp1251ToUnicode(static_cast<uint8_t>(b)) == c) return static_cast<uint8_t>(b);
  }
  return std::nullopt;
}

}  // namespace
}  // namespace gps::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  using namespace gps;
  using namespace gps::fuzz;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> got = Utf8ToCp1251(text);

  std::optional<std::string> want;
  if (const auto chars = StrictDecode(text)) {
    want.emplace();
    for (char32_t c : *chars) {
      const auto b = ByteFor(c);
      if (!b) {
        want.reset();
        break;
      }
      want->push_back(static_cast<char>(*b));
    }
  }
  GPS_CHECK(got.has_value() == want.has_value());
  if (got) {
    GPS_CHECK(*got == *want);
    // And back: the bytes read as the same text (0 bytes aside, which the view drops).
    if (got->find('\0') == std::string::npos) {
      GPS_CHECK(Cp1251ToUtf8({reinterpret_cast<const uint8_t*>(got->data()), got->size()}) == text);
    }
  }
  return 0;
}
