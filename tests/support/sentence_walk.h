// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The sentence walk and the join of a parsed sentence written plainly, byte by byte, as the
// tests' reference: the program's walk (ForEachParsedSentenceFrom, block by block) must find
// the same sentences, and every parsed sentence must join back into its text.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/nmea_sentence.h"

namespace gps::test {

// The sentence put back together from its parts: lead, fields joined by ",", and "*" with
// the found text when there was a "*".
inline std::string Rejoin(const nmea::Sentence& s) {
  std::string out(1, s.lead);
  for (std::size_t i = 0; i < s.fields.size(); ++i) {
    if (i > 0) out += ',';
    out += s.fields[i];
  }
  if (s.checksum != nmea::ChecksumState::Missing) {
    out += '*';
    out += s.found;
  }
  return out;
}

// Calls visit for every sentence start ("$" or "!") in bytes from the point from on, in
// order. A sentence ends at a CR or LF, or just before the next "$" or "!", or at the end of
// bytes; one that reaches the end is visited only when final is true, otherwise the walk stops
// at its lead. visit returns false to stop after that sentence. Returns where the walk stopped.
inline nmea::WalkPoint ForEachSentenceFrom(
    std::span<const uint8_t> bytes, nmea::WalkPoint from, bool final,
    const std::function<bool(const nmea::SentenceSpan&)>& visit) {
  const auto lead = [](uint8_t c) { return c == '$' || c == '!'; };
  std::size_t i = from.offset;
  std::size_t line = from.line;
  while (i < bytes.size()) {
    if (!lead(bytes[i])) {
      line += bytes[i] == '\n' ? 1 : 0;
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n' && !lead(bytes[end])) {
      ++end;
    }
    if (end == bytes.size() && !final) return {i, line};
    const nmea::SentenceSpan span{
        i, line, std::string_view(reinterpret_cast<const char*>(bytes.data()) + i, end - i)};
    i = end;
    if (!visit(span)) break;
  }
  return {i, line};
}

// The whole run, every sentence visited.
inline void ForEachSentence(std::span<const uint8_t> bytes,
                            const std::function<bool(const nmea::SentenceSpan&)>& visit) {
  ForEachSentenceFrom(bytes, {}, true, visit);
}

}  // namespace gps::test
