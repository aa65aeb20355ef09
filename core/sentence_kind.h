// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The kinds of sentence the whole-capture readers (the session statistics, the passport, the
// checks) take apart, told from a sentence's type once, by its letters.

#include <cstdint>
#include <string_view>

namespace gps::nmea {

enum class SentenceKind : uint8_t { Other, Gga, Rmc, Gns, Gll, Zda, Vtg, Gsa, Gsv };

// The kind of the type of an ordinary sentence ("GGA"); Other for every other type.
inline SentenceKind KindOfType(std::string_view type) {
  if (type.size() != 3) return SentenceKind::Other;
  const auto c = [&type](std::size_t i) {
    return static_cast<uint32_t>(static_cast<uint8_t>(type[i]));
  };
  switch (c(0) << 16 | c(1) << 8 | c(2)) {
    case 'G' << 16 | 'G' << 8 | 'A':
      return SentenceKind::Gga;
    case 'R' << 16 | 'M' << 8 | 'C':
      return SentenceKind::Rmc;
    case 'G' << 16 | 'N' << 8 | 'S':
      return SentenceKind::Gns;
    case 'G' << 16 | 'L' << 8 | 'L':
      return SentenceKind::Gll;
    case 'Z' << 16 | 'D' << 8 | 'A':
      return SentenceKind::Zda;
    case 'V' << 16 | 'T' << 8 | 'G':
      return SentenceKind::Vtg;
    case 'G' << 16 | 'S' << 8 | 'A':
      return SentenceKind::Gsa;
    case 'G' << 16 | 'S' << 8 | 'V':
      return SentenceKind::Gsv;
    default:
      return SentenceKind::Other;
  }
}

}  // namespace gps::nmea
