// SPDX-License-Identifier: BSD-2-Clause
#include "core/cp1251.h"

#include <array>
#include <cstring>

namespace gps {

namespace {

constexpr std::array<char16_t, 128> kHighHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  //
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Every character of the code page lies below U+0800, so two UTF-8 bytes suffice.
void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

char32_t Cp1251ToUnicode(uint8_t b) {
  return b < 0x80 ? b : kHighHalf[b - 0x80];
}

void AppendCp1251AsUtf8(std::string& out, std::span<const uint8_t> bytes) {
  out.reserve(out.size() + bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Receiver text is almost all printable ASCII: copy such runs whole, found eight bytes at
    // a time while none of them has its high bit set or is zero.
    std::size_t j = i;
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    while (j + 8 <= bytes.size()) {
      uint64_t w = 0;
      std::memcpy(&w, bytes.data() + j, sizeof w);
      if (((w & kHigh) | ((w - kOnes) & ~w & kHigh)) != 0) break;
      j += 8;
    }
    while (j < bytes.size() && bytes[j] != 0 && bytes[j] < 0x80) ++j;
    out.append(reinterpret_cast<const char*>(bytes.data() + i), j - i);
    if (j == bytes.size()) break;
    if (bytes[j] != 0) {
      PutUtf8(out, Cp1251ToUnicode(bytes[j]));
      i = j + 1;
      continue;
    }
    // Zero bytes show as nothing; a stretch of them (a file of zeros) is passed over whole.
    ++j;
    while (j + 8 <= bytes.size()) {
      uint64_t w = 0;
      std::memcpy(&w, bytes.data() + j, sizeof w);
      if (w != 0) break;
      j += 8;
    }
    while (j < bytes.size() && bytes[j] == 0) ++j;
    i = j;
  }
}

std::string Cp1251ToUtf8(std::span<const uint8_t> bytes) {
  std::string out;
  AppendCp1251AsUtf8(out, bytes);
  return out;
}

std::optional<std::string> Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<uint8_t>(utf8[i]);
    char32_t c = 0;
    std::size_t len = 0;
    if (lead < 0x80) {
      c = lead, len = 1;
    } else if ((lead & 0xE0) == 0xC0) {
      c = lead & 0x1F, len = 2;
    } else if ((lead & 0xF0) == 0xE0) {
      c = lead & 0x0F, len = 3;
    } else {
      return std::nullopt;  // four-byte characters are not in the code page
    }
    if (i + len > utf8.size()) return std::nullopt;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cont = static_cast<uint8_t>(utf8[i + k]);
      if ((cont & 0xC0) != 0x80) return std::nullopt;
      c = (c << 6) | (cont & 0x3F);
    }
    // The shortest form only: an overlong one could smuggle in any ASCII byte.
    if ((len == 2 && c < 0x80) || (len == 3 && c < 0x800)) return std::nullopt;
    i += len;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    bool found = false;
    for (std::size_t k = 0; k < kHighHalf.size(); ++k) {
      if (kHighHalf[k] == c) {
        out.push_back(static_cast<char>(0x80 + k));
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  return out;
}

}  // namespace gps
