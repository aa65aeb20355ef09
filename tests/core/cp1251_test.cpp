// SPDX-License-Identifier: BSD-2-Clause
#include "core/cp1251.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gps {
namespace {

TEST(Cp1251, CharactersOfTheCodePage) {
  const std::pair<uint8_t, char32_t> cases[] = {
      {0x24, U'$'},   {0x7F, 0x7F},   {0x80, U'Ђ'}, {0x88, U'€'}, {0x97, U'—'},
      {0x98, 0x0098}, {0xA0, 0x00A0}, {0xA8, U'Ё'}, {0xB8, U'ё'}, {0xB9, U'№'},
      {0xC0, U'А'},   {0xDF, U'Я'},   {0xE0, U'а'}, {0xFF, U'я'},
  };
  for (const auto& [b, c] : cases) EXPECT_EQ(Cp1251ToUnicode(b), c) << int(b);
}

TEST(Cp1251, ZeroBytesAddNothingAndAsciiPassesUnchanged) {
  const std::vector<uint8_t> bytes = {'$', 'G', 0, 'P', '\r', '\n', 0xCF, 0xF0, 0, 0x98};
  EXPECT_EQ(Cp1251ToUtf8(bytes), "$GP\r\nПр\xC2\x98");
  std::string out = "ab";
  AppendCp1251AsUtf8(out, std::vector<uint8_t>{0, 0});
  EXPECT_EQ(out, "ab");
}

// One byte at a time, as the code page reads: the yardstick for the faster text conversion.
std::string ByteByByte(const std::vector<uint8_t>& bytes) {
  std::string out;
  for (const uint8_t b : bytes) {
    const char32_t c = Cp1251ToUnicode(b);
    if (b == 0) continue;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

TEST(Cp1251, AnyByteAnywhereInRunsOfText) {
  // Text is taken several bytes at a time: a letter of the upper half, a zero, a run of
  // zeros or the last ASCII byte at every offset and in runs of every length up to a few words.
  for (const uint8_t other : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xCF}}) {
    for (std::size_t before = 0; before < 18; ++before) {
      for (std::size_t run = 1; run < 20; ++run) {
        std::vector<uint8_t> bytes(before, '$');
        bytes.insert(bytes.end(), run, other);
        bytes.insert(bytes.end(), before % 11, 'G');
        EXPECT_EQ(Cp1251ToUtf8(bytes), ByteByByte(bytes))
            << int(other) << " after " << before << ", " << run << " of them";
      }
    }
  }
}

TEST(Cp1251, EveryNonZeroByteRoundTrips) {
  std::vector<uint8_t> all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<uint8_t>(b));
  const auto back = Utf8ToCp1251(Cp1251ToUtf8(all));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(std::vector<uint8_t>(back->begin(), back->end()), all);
}

TEST(Cp1251, TextOutsideTheCodePageHasNoBytes) {
  EXPECT_FALSE(Utf8ToCp1251("ü").has_value());  // Latin-1, not Cyrillic
  EXPECT_FALSE(Utf8ToCp1251("\xF0\x9F\x98\x80").has_value());
  EXPECT_FALSE(Utf8ToCp1251("\xD0").has_value());  // cut character
  EXPECT_EQ(Utf8ToCp1251("$GPGGA"), "$GPGGA");
}

TEST(Cp1251, MalformedUtf8HasNoBytes) {
  const char* const cases[] = {
      "\xC0\xAF",              // "/" in two bytes: an overlong form
      "\xC1\x81",              // "A" in two bytes
      "\xE0\x80\xA4",          // "$" in three bytes
      "\xE0\x90\x90",          // "А" (U+0410) in three bytes
      "\xED\xA0\x80",          // a surrogate
      "\x80",                  // a continuation byte alone
      "\xD0\x41",              // a lead byte followed by ASCII
      "\xF8\x88\x80\x80\x80",  // five bytes
  };
  for (const char* text : cases) EXPECT_FALSE(Utf8ToCp1251(text).has_value()) << text;
}

}  // namespace
}  // namespace gps
