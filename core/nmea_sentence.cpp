// SPDX-License-Identifier: BSD-2-Clause
#include "core/nmea_sentence.h"

#include <array>
#include <bit>

// Sixteen bytes at a time where the processor has SSE2 (every x86-64 does), unless the build
// asks for the byte-wise loops alone (GPS_PORTABLE_WALK), which every other processor runs.
#if defined(__SSE2__) && !defined(GPS_PORTABLE_WALK)
#define GPS_WALK_SSE2 1
#include <emmintrin.h>
#endif

namespace gps::nmea {
namespace {

constexpr std::size_t kMinAddress = 2;
constexpr std::size_t kMaxAddress = 12;
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsLead(char c) {
  return c == '$' || c == '!';
}

constexpr auto kHex = [] {
  std::array<int8_t, 256> hex{};
  hex.fill(-1);
  for (int i = 0; i < 10; ++i) hex['0' + i] = static_cast<int8_t>(i);
  for (int i = 0; i < 6; ++i) {
    hex['A' + i] = static_cast<int8_t>(10 + i);
    hex['a' + i] = static_cast<int8_t>(10 + i);
  }
  return hex;
}();

int HexValue(char c) {
  return kHex[static_cast<uint8_t>(c)];
}

// The bytes that end a sentence, looked up rather than compared one by one.
constexpr auto kEnds = [] {
  std::array<bool, 256> ends{};
  for (const char e : {'\r', '\n', '$', '!'}) ends[static_cast<uint8_t>(e)] = true;
  return ends;
}();

bool IsEnd(char c) {
  return kEnds[static_cast<uint8_t>(c)];
}

// Talker, maker and type from the address, which has 2 to 12 characters.
[[gnu::always_inline]] inline void SplitAddress(Sentence& s) {
  const char* a = s.address.data();
  const std::size_t n = s.address.size();
  if (a[0] == 'P') {
    s.talker = std::string_view(a, 1);
    s.maker = std::string_view(a + 1, std::min<std::size_t>(3, n - 1));
    s.type = n > 4 ? std::string_view(a + 4, n - 4) : std::string_view{};
  } else {
    s.talker = std::string_view(a, 2);
    s.maker = {};
    s.type = std::string_view(a + 2, n - 2);
  }
}

// The byte-wise loops after each block loop take what the blocks leave, and everything in a
// portable walk.
constexpr std::size_t kBlock = 16;

#if defined(GPS_WALK_SSE2)

__m128i Load(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

unsigned Mask(__m128i bytes) {
  return static_cast<unsigned>(_mm_movemask_epi8(bytes));
}

unsigned Matches(__m128i block, char c) {
  return Mask(_mm_cmpeq_epi8(block, _mm_set1_epi8(c)));
}

// The bytes that end a sentence: CR, LF, "$", "!".
unsigned Ends(__m128i b) {
  return Mask(_mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\n'))),
      _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('$')), _mm_cmpeq_epi8(b, _mm_set1_epi8('!')))));
}

// Bytes of value 0x2C (",") or less. Every byte that ends a sentence or its body is among
// them, and in most blocks the commas are all there are.
unsigned Low(__m128i b) {
  return Mask(_mm_cmpeq_epi8(_mm_min_epu8(b, _mm_set1_epi8(',')), b));
}

// Capital letters and digits.
unsigned AddressChars(__m128i b) {
  const __m128i upper = _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8('A' - 1)),
                                      _mm_cmplt_epi8(b, _mm_set1_epi8('Z' + 1)));
  const __m128i digit = _mm_and_si128(_mm_cmpgt_epi8(b, _mm_set1_epi8('0' - 1)),
                                      _mm_cmplt_epi8(b, _mm_set1_epi8('9' + 1)));
  return Mask(_mm_or_si128(upper, digit));
}

// 0xFF in the first k bytes of the sixteen loaded from kKeep + 16 - k.
constexpr std::array<uint8_t, 32> kKeep = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

__m128i FirstBytes(__m128i b, std::size_t k) {
  return _mm_and_si128(b, Load(reinterpret_cast<const char*>(kKeep.data()) + kBlock - k));
}

uint8_t FoldXor(__m128i v) {
  v = _mm_xor_si128(v, _mm_srli_si128(v, 8));
  v = _mm_xor_si128(v, _mm_srli_si128(v, 4));
  v = _mm_xor_si128(v, _mm_srli_si128(v, 2));
  v = _mm_xor_si128(v, _mm_srli_si128(v, 1));
  return static_cast<uint8_t>(_mm_cvtsi128_si32(v));
}
#endif

std::size_t LowestBit(unsigned mask) {
  return static_cast<std::size_t>(std::countr_zero(mask));
}

// The first byte at or after i that ends a sentence, or size.
std::size_t SentenceEnd(const char* data, std::size_t i, std::size_t size) {
#if defined(GPS_WALK_SSE2)
  for (; i + kBlock <= size; i += kBlock) {
    if (const unsigned ends = Ends(Load(data + i))) return i + LowestBit(ends);
  }
#endif
  while (i < size && !IsEnd(data[i])) ++i;
  return i;
}

// The first byte at or after i that is no address character, looking at no more than one
// past the longest address.
[[gnu::always_inline]] inline std::size_t AddressEnd(const char* data, std::size_t i,
                                                     std::size_t size) {
#if defined(GPS_WALK_SSE2)
  if (i + kBlock <= size) return i + LowestBit(~AddressChars(Load(data + i)));
#endif
  const std::size_t stop = std::min(size, i + kMaxAddress + 1);
  while (i < stop && IsAddressChar(data[i])) ++i;
  return i;
}

// Where a sentence whose body starts at from ends, with its "*" and XOR. In a walk the
// sentence ends at the first CR, LF, "$" or "!"; otherwise it is all of data up to size.
struct Body {
  std::size_t end = 0;
  std::size_t star = 0;  // end when there is no "*"
  uint8_t sum = 0;       // XOR of the bytes from from up to star
};

// With split, the fields between from and the "*" are added to fields.
template <bool walk, bool split>
Body ScanBody(const char* data, std::size_t from, std::size_t size, FieldList& fields) {
  std::size_t i = from;
  std::size_t start = from;  // of the field being read
  std::size_t star = kNone;
  std::size_t end = kNone;
  uint8_t sum = 0;
  [[maybe_unused]] auto fieldsEndingAt = [&](std::size_t base, unsigned commas) {
    std::string_view* out = fields.Room(kBlock);
    for (; commas != 0; commas &= commas - 1) {
      const std::size_t comma = base + LowestBit(commas);
      *out++ = std::string_view(data + start, comma - start);
      start = comma + 1;
    }
    fields.Grown(out);
  };
#if defined(GPS_WALK_SSE2)
  __m128i acc = _mm_setzero_si128();
  for (; i + kBlock <= size; i += kBlock) {
    const __m128i b = Load(data + i);
    const unsigned commas = Matches(b, ',');
    if (Low(b) == commas) {
      if (star == kNone) {
        acc = _mm_xor_si128(acc, b);
        if constexpr (split) fieldsEndingAt(i, commas);
      }
      continue;
    }
    const unsigned ends = walk ? Ends(b) : 0;
    if (star == kNone) {
      const unsigned inside = ends != 0 ? (1u << LowestBit(ends)) - 1 : 0xFFFF;
      const unsigned stars = Matches(b, '*') & inside;
      const std::size_t k = stars != 0 ? LowestBit(stars) : ends != 0 ? LowestBit(ends) : kBlock;
      acc = _mm_xor_si128(acc, FirstBytes(b, k));
      if constexpr (split) fieldsEndingAt(i, commas & ((1u << k) - 1));
      if (stars != 0) {
        star = i + k;
        if (!walk) break;  // the rest is the found text
      }
    }
    if (ends != 0) {
      end = i + LowestBit(ends);
      break;
    }
  }
  sum = FoldXor(acc);
  if (!walk && star != kNone) end = size;
#endif
  if (end == kNone) {
    for (; i < size; ++i) {
      const char c = data[i];
      if (walk && IsEnd(c)) break;
      if (star != kNone) continue;
      if (c == '*') {
        star = i;
        if (!walk) break;
        continue;
      }
      sum ^= static_cast<uint8_t>(c);
      if (split && c == ',') {
        fields.push_back(std::string_view(data + start, i - start));
        start = i + 1;
      }
    }
    end = walk ? i : size;
  }
  if (star == kNone) star = end;
  if constexpr (split) fields.push_back(std::string_view(data + start, star - start));
  return {end, star, sum};
}

// The parts of s from its text, the length of its address and what ScanBody found (offsets
// in text).
[[gnu::always_inline]] inline void Fill(Sentence& s, std::string_view text, std::size_t addressSize,
                                        std::size_t star, uint8_t sum) {
  s.text = text;
  s.lead = text.front();
  s.address = std::string_view(text.data() + 1, addressSize);
  SplitAddress(s);
  s.expected = sum;
  if (star == text.size()) {
    s.checksum = ChecksumState::Missing;
    s.found = {};
  } else {
    s.found = std::string_view(text.data() + star + 1, text.size() - star - 1);
    const bool equal = s.found.size() == 2 && HexValue(s.found[0]) >= 0 &&
                       HexValue(s.found[1]) >= 0 &&
                       HexValue(s.found[0]) * 16 + HexValue(s.found[1]) == sum;
    s.checksum = equal ? ChecksumState::Good : ChecksumState::Bad;
  }
}

// The length of the address of the sentence whose lead is at data[lead], or 0 when it has
// none: 2 to 12 address characters, then ",", "*", or the end of the sentence.
template <bool walk>
std::size_t AddressOf(const char* data, std::size_t lead, std::size_t size) {
  const std::size_t n = AddressEnd(data, lead + 1, size);
  const std::size_t length = n - lead - 1;
  if (length < kMinAddress || length > kMaxAddress) return 0;
  if (n < size && data[n] != ',' && data[n] != '*' && !(walk && IsEnd(data[n]))) return 0;
  return length;
}

template <bool split>
bool ParseLine(std::string_view line, Sentence& s) {
  if (line.empty() || !IsLead(line.front())) return false;
  const std::size_t address = AddressOf<false>(line.data(), 0, line.size());
  if (address == 0) return false;
  s.fields.clear();
  const Body body = ScanBody<false, split>(line.data(), 1, line.size(), s.fields);
  Fill(s, line, address, body.star, body.sum);
  return true;
}

// The walk over the leads. end(i) gives where the sentence whose lead is at i ends;
// visit(span) is called for it unless it reaches the end of bytes and more may come.
template <typename End, typename Visit>
WalkPoint WalkLeads(std::span<const uint8_t> bytes, WalkPoint from, bool final, End end,
                    Visit visit) {
  const char* data = reinterpret_cast<const char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t i = from.offset;
  std::size_t line = from.line;
  while (i < size) {
    const char c = data[i];
    if (c == '\n') {
      ++line;
      ++i;
      continue;
    }
    if (!IsLead(c)) {
      ++i;
      continue;
    }
    const std::size_t stop = end(i);
    if (stop == size && !final) return {i, line};
    const SentenceSpan span{i, line, std::string_view(data + i, stop - i)};
    i = stop;
    if (!visit(span)) return {i, line};
  }
  return {i, line};
}

template <bool split>
WalkPoint WalkAndParse(std::span<const uint8_t> bytes, WalkPoint from, bool final, Sentence& s,
                       const std::function<bool(const SentenceSpan&, const Sentence*)>& visit) {
  const char* data = reinterpret_cast<const char*>(bytes.data());
  const std::size_t size = bytes.size();
  std::size_t address = 0;
  Body body;
  return WalkLeads(
      bytes, from, final,
      [&](std::size_t lead) {
        address = AddressOf<true>(data, lead, size);
        if (address != 0) {
          s.fields.clear();
          body = ScanBody<true, split>(data, lead + 1, size, s.fields);
        } else {
          body.end = SentenceEnd(data, lead + 1, size);
        }
        return body.end;
      },
      [&](const SentenceSpan& span) {
        if (address == 0) return visit(span, nullptr);
        Fill(s, span.text, address, body.star - span.offset, body.sum);
        return visit(span, &s);
      });
}

}  // namespace

bool IsAddressChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::optional<Sentence> ParseSentence(std::string_view line) {
  Sentence s;
  if (!ParseSentenceInto(line, s)) return std::nullopt;
  return s;
}

bool ParseSentenceHead(std::string_view line, Sentence& s) {
  return ParseLine<false>(line, s);
}

bool ParseSentenceInto(std::string_view line, Sentence& s) {
  return ParseLine<true>(line, s);
}

std::string HexByte(uint8_t b) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[b >> 4], kDigits[b & 0x0F]};
}

WalkPoint ForEachParsedSentenceFrom(
    std::span<const uint8_t> bytes, WalkPoint from, bool final, Split split, Sentence& scratch,
    const std::function<bool(const SentenceSpan&, const Sentence*)>& visit) {
  return split == Split::Fields ? WalkAndParse<true>(bytes, from, final, scratch, visit)
                                : WalkAndParse<false>(bytes, from, final, scratch, visit);
}

}  // namespace gps::nmea
