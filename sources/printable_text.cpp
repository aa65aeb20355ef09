// SPDX-License-Identifier: BSD-2-Clause
#include "sources/printable_text.h"

#include <cstddef>

namespace gps {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void Escape(std::string& out, unsigned char b) {
  out += "\\x";
  out += kHex[b >> 4];
  out += kHex[b & 0xf];
}

// The length of the UTF-8 sequence of a letter that starts at text[i], or 0 when the bytes
// there are not one (a stray byte, a cut or overlong sequence, a C1 control character).
std::size_t LetterLength(std::string_view text, std::size_t i) {
  const auto b = static_cast<unsigned char>(text[i]);
  std::size_t n = 0;
  unsigned lowest = 0;
  unsigned value = 0;
  if (b >= 0xc2 && b <= 0xdf) {
    n = 2, lowest = 0xa0, value = b & 0x1f;  // below U+00A0: C1 controls
  } else if (b >= 0xe0 && b <= 0xef) {
    n = 3, lowest = 0x800, value = b & 0x0f;
  } else if (b >= 0xf0 && b <= 0xf4) {
    n = 4, lowest = 0x10000, value = b & 0x07;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto c = static_cast<unsigned char>(text[i + k]);
    if ((c & 0xc0) != 0x80) return 0;
    value = (value << 6) | (c & 0x3f);
  }
  if (value < lowest || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff)) return 0;
  return n;
}

}  // namespace

std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto b = static_cast<unsigned char>(c);
    switch (c) {
      case '\n':
        out += "\\n";
        continue;
      case '\r':
        out += "\\r";
        continue;
      case '\t':
        out += "\\t";
        continue;
      case '\\':
        out += "\\\\";
        continue;
      default:
        break;
    }
    if (b < 0x20 || b == 0x7f) {
      Escape(out, b);
    } else if (b < 0x80) {
      out += c;
    } else if (const std::size_t n = LetterLength(text, i)) {
      out.append(text.substr(i, n));
      i += n - 1;
    } else {
      Escape(out, b);
    }
  }
  return out;
}

std::string QuotedPrintable(std::string_view text) {
  // Appended: GCC 12 at -O3 warns, wrongly, of overlapping copies in "'" + a temporary.
  std::string out = "'";
  out += Printable(text);
  out += '\'';
  return out;
}

}  // namespace gps
