// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The sentence selection and the field split written another way, as plain scans: the oracle
// the fuzz target checks arbitrary stores against. The tests pin the program's behaviour on
// real recordings through their golden views instead (tests/data/corpus/*.golden).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gps::test {

struct ReferenceSentence {
  std::vector<uint8_t> text;  // the bytes after the "$" through the LF, cut at a 0 byte
  int32_t bytes = 0;          // from the "$" through the LF, 0 bytes included
};

// Every sentence of bytes whose first six bytes equal key, taken through the next LF (or to
// the end of bytes). A key that is not six bytes long, or does not start with "$", selects
// nothing.
inline std::vector<ReferenceSentence> ReferenceSelection(std::span<const uint8_t> bytes,
                                                         std::string_view key = "$GPGGA") {
  std::vector<ReferenceSentence> out;
  if (key.size() != 6 || key.front() != '$') return out;
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    bool match = i + 6 <= n;
    for (std::size_t k = 0; match && k < 6; ++k)
      match = bytes[i + k] == static_cast<uint8_t>(key[k]);
    if (!match) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < n && bytes[end] != '\n') ++end;
    if (end < n) ++end;  // the LF belongs to the sentence
    ReferenceSentence s;
    for (std::size_t k = i + 1; k < end && bytes[k] != 0; ++k) s.text.push_back(bytes[k]);
    s.bytes = static_cast<int32_t>(end - i);
    out.push_back(std::move(s));
    i = end;
  }
  return out;
}

// The field split: every ",", CR, LF and CR LF becomes one line end, then the text is cut at
// line ends; a line end at the very end adds no empty field.
inline std::vector<std::string> ReferenceFields(std::string_view text) {
  std::string t;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    t += (c == ',' || c == '\r') ? '\n' : c;
  }
  std::vector<std::string> out;
  std::string cur;
  for (char c : t) {
    if (c == '\n') {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

}  // namespace gps::test
