// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The values inside NMEA 0183 fields: numbers, latitude and longitude, time of day, date.
// Each parser takes the field text exactly as it stands and returns nothing for an empty
// field or one that is not well formed. The parsers of every field are inline: a decoder of
// whole captures calls them tens of thousands of times.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string_view>

namespace gps::nmea {

namespace detail {

inline bool IsDigit(char c) {
  return static_cast<unsigned char>(c) - unsigned{'0'} < 10;
}

inline unsigned Digit(char c) {
  return static_cast<unsigned char>(c) - unsigned{'0'};
}

// Every whole number up to 2^53 is a double exactly, and so is 10^k up to 10^22.
inline constexpr uint64_t kExactMantissa = uint64_t{1} << 53;
inline constexpr std::array<double, 23> kPowersOfTen = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
};

// The digits and point of [first, end), already checked, when they are too many for the
// exact division: from_chars, which also refuses what no double holds.
bool ParseLongNumber(const char* first, const char* end, double& value);

// ParseIntTo for text of more than eighteen digits: from_chars.
bool ParseLongInt(std::string_view text, int& value);

// Eight bytes read as one little-endian word, each digit turned into its value, 0 to 9.
[[gnu::always_inline]] inline uint64_t DigitWord(const char* p) {
  uint64_t w = 0;
  std::memcpy(&w, p, sizeof w);
  return w ^ 0x3030303030303030;
}

// The high bit of each of the first n bytes (1 to 8) of a DigitWord that is no digit.
[[gnu::always_inline]] inline uint64_t NonDigits(uint64_t x, std::size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  const uint64_t keep = ~uint64_t{0} >> (64 - 8 * n);
  return (((x & (kOnes * 0x7F)) + kOnes * 0x76) | x) & (kOnes * 0x80) & keep;
}

// The first count (0 to 8) bytes of a DigitWord, all digits, as a number; the first digit is
// the most significant.
[[gnu::always_inline]] inline uint64_t DigitsValue(uint64_t x, std::size_t count) {
  if (count == 0) return 0;
  x <<= 8 * (8 - count);  // to the top, zeros leading
  x = x * 10 + (x >> 8);  // pairs
  constexpr uint64_t kPairs = 0x000000FF000000FF;
  x = ((x & kPairs) * (100 + (uint64_t{1000000} << 32)) +
       ((x >> 16) & kPairs) * (1 + (uint64_t{10000} << 32))) >>
      32;
  return x & 0xFFFFFFFF;
}

enum class Fast { Refused, Read, Slow };

// The digits of a plain decimal number without its sign.
struct Decimal {
  uint64_t mantissa = 0;     // all digits as one whole number
  uint64_t whole = 0;        // the digits before the point
  std::size_t fraction = 0;  // digits after the point
};

// Digits with at most one point, [p, p + n), read eight bytes at a time: n from 1 to 16,
// and 16 bytes from p readable. Slow: a shape left to the byte-wise parser.
[[gnu::always_inline]] inline Fast WordDigits(const char* p, std::size_t n, Decimal& d) {
  const uint64_t x = DigitWord(p);
  const uint64_t other = NonDigits(x, n < 8 ? n : 8);
  if (other == 0) {
    if (n > 8) return Fast::Slow;  // a point, if any, further on
    d.mantissa = d.whole = DigitsValue(x, n);
    d.fraction = 0;
    return Fast::Read;
  }
  const auto at = static_cast<std::size_t>(std::countr_zero(other)) / 8;
  if (((x >> (8 * at)) & 0xFF) != ('.' ^ '0')) return Fast::Refused;
  d.fraction = n - at - 1;
  if (d.fraction > 8) return Fast::Slow;
  d.whole = DigitsValue(x, at);
  if (d.fraction == 0) {
    if (at == 0) return Fast::Refused;  // "." alone
    d.mantissa = d.whole;
    return Fast::Read;
  }
  const uint64_t after = DigitWord(p + at + 1);
  if (NonDigits(after, d.fraction) != 0) return Fast::Refused;
  d.mantissa =
      d.whole * static_cast<uint64_t>(kPowersOfTen[d.fraction]) + DigitsValue(after, d.fraction);
  return Fast::Read;
}

enum class Shape { Refused, Exact, Long };

// The digits of [p, end), a number without its sign: Exact when mantissa and 10^fraction are
// doubles exactly, so that their quotient is the nearest double; Long for more digits, which
// ParseLongNumber reads. readable as for ParseNumberTo.
[[gnu::always_inline]] inline Shape ParseDecimal(const char* p, const char* end,
                                                 const char* readable, Decimal& d) {
  const auto n = static_cast<std::size_t>(end - p);
  if (std::endian::native == std::endian::little && readable != nullptr && n != 0 && n <= 16 &&
      readable - p >= 16) {
    switch (WordDigits(p, n, d)) {
      case Fast::Refused:
        return Shape::Refused;
      case Fast::Read:
        return Shape::Exact;  // at most 15 digits
      case Fast::Slow:
        break;
    }
  }
  // Only digits and one point pass (from_chars would also take "inf", "nan" and exponents);
  // the digits are gathered on the way, wrapping past 19 of them, which take the long way.
  const char* const first = p;
  uint64_t mantissa = 0;
  for (; p != end && IsDigit(*p); ++p) mantissa = mantissa * 10 + Digit(*p);
  d.whole = mantissa;
  std::size_t digits = static_cast<std::size_t>(p - first);
  d.fraction = 0;
  if (p != end && *p == '.') {
    const char* const point = p++;
    for (; p != end && IsDigit(*p); ++p) mantissa = mantissa * 10 + Digit(*p);
    d.fraction = static_cast<std::size_t>(p - point - 1);
    digits += d.fraction;
  }
  if (p != end || digits == 0) return Shape::Refused;
  d.mantissa = mantissa;
  if (digits > 19 || mantissa > kExactMantissa || d.fraction >= kPowersOfTen.size()) {
    return Shape::Long;
  }
  return Shape::Exact;
}

// The nearest double to an Exact decimal: both are exact doubles, so one division rounds
// correctly, as from_chars does.
[[gnu::always_inline]] inline double ValueOf(const Decimal& d) {
  double v = static_cast<double>(d.mantissa);
  if (d.fraction != 0) v /= kPowersOfTen[d.fraction];
  return v;
}

}  // namespace detail

// A plain decimal number: optional "-" or "+", digits, optional "." and digits. No spaces,
// no exponent. "12." and ".5" are taken. The value is the double nearest the text. False,
// with value unspecified, for text that is no such number. When readable is given, the bytes
// from text up to readable may be read, and a number of up to 16 characters is read eight
// bytes at a time; the value is the same.
[[gnu::always_inline]] inline bool ParseNumberTo(std::string_view text, double& value,
                                                 const char* readable = nullptr) {
  const char* p = text.data();
  const char* const end = p + text.size();
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  detail::Decimal d;
  double v = 0;
  switch (detail::ParseDecimal(p, end, readable, d)) {
    case detail::Shape::Refused:
      return false;
    case detail::Shape::Exact:
      v = detail::ValueOf(d);
      break;
    case detail::Shape::Long:
      if (!detail::ParseLongNumber(p, end, v)) return false;
      break;
  }
  value = negative ? -v : v;
  return true;
}

inline std::optional<double> ParseNumber(std::string_view text) {
  double value = 0;
  if (!ParseNumberTo(text, value)) return std::nullopt;
  return value;
}

// Digits only, optional "-"; fits in int. False, with value unspecified, for anything else.
// (The parsers of every kind of field give their value through a reference: an optional
// returned from a function the compiler does not inline is put together in memory and read
// back whole, which stalls the processor.)
[[gnu::always_inline]] inline bool ParseIntTo(std::string_view text, int& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  if (p == end) return false;
  // Eighteen digits fit in 64 bits; more go the long way.
  if (end - p > 18) return detail::ParseLongInt(text, value);
  uint64_t v = 0;
  for (; p != end; ++p) {
    if (!detail::IsDigit(*p)) return false;
    v = v * 10 + detail::Digit(*p);
  }
  constexpr uint64_t kMax = std::numeric_limits<int>::max();
  if (v > kMax + (negative ? 1 : 0)) return false;
  value = negative ? static_cast<int>(-static_cast<int64_t>(v)) : static_cast<int>(v);
  return true;
}

inline std::optional<int> ParseInt(std::string_view text) {
  int value = 0;
  if (!ParseIntTo(text, value)) return std::nullopt;
  return value;
}

// Latitude "ddmm.mmmm" with hemisphere "N" or "S"; longitude "dddmm.mmmm" with "E" or "W".
// Decimal degrees, south and west negative. Minutes must be below 60, degrees at most
// 90 or 180. readable as for ParseNumberTo.
bool ParseLatitudeTo(std::string_view value, std::string_view hemisphere, double& degrees,
                     const char* readable = nullptr);
bool ParseLongitudeTo(std::string_view value, std::string_view hemisphere, double& degrees,
                      const char* readable = nullptr);

inline std::optional<double> ParseLatitude(std::string_view value, std::string_view hemisphere) {
  double degrees = 0;
  if (!ParseLatitudeTo(value, hemisphere, degrees)) return std::nullopt;
  return degrees;
}
inline std::optional<double> ParseLongitude(std::string_view value, std::string_view hemisphere) {
  double degrees = 0;
  if (!ParseLongitudeTo(value, hemisphere, degrees)) return std::nullopt;
  return degrees;
}

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;  // 0 to 60 (a leap second)
  int microsecond = 0;

  double SecondsOfDay() const { return hour * 3600.0 + minute * 60.0 + second + microsecond / 1e6; }
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// "hhmmss" with an optional fraction of a second of up to six digits ("123519.50").
inline bool ParseTimeTo(std::string_view text, TimeOfDay& time) {
  if (text.size() < 6) return false;
  for (std::size_t i = 0; i < 6; ++i) {
    if (!detail::IsDigit(text[i])) return false;
  }
  auto two = [&text](std::size_t at) {
    return static_cast<int>(detail::Digit(text[at]) * 10 + detail::Digit(text[at + 1]));
  };
  TimeOfDay t{two(0), two(2), two(4), 0};
  if (t.hour > 23 || t.minute > 59 || t.second > 60) return false;
  if (text.size() > 6) {
    if (text[6] != '.' || text.size() > 13) return false;
    int scale = 100000;
    for (std::size_t i = 7; i < text.size(); ++i) {
      if (!detail::IsDigit(text[i])) return false;
      t.microsecond += static_cast<int>(detail::Digit(text[i])) * scale;
      scale /= 10;
    }
  }
  time = t;
  return true;
}

inline std::optional<TimeOfDay> ParseTime(std::string_view text) {
  TimeOfDay time;
  if (!ParseTimeTo(text, time)) return std::nullopt;
  return time;
}

struct Date {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
  friend bool operator==(const Date&, const Date&) = default;
};

// A valid calendar date, or nothing.
std::optional<Date> MakeDate(int year, int month, int day);

// "ddmmyy"; years 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079.
bool ParseDateTo(std::string_view text, Date& date);

inline std::optional<Date> ParseDate(std::string_view text) {
  Date date;
  if (!ParseDateTo(text, date)) return std::nullopt;
  return date;
}

// The years a receiver's date can name: from the start of GPS time to the last year of the
// two-digit RMC date. Another year (a ZDA's "24" or "99999") is a receiver's fault, no date.
inline constexpr int kFirstPlausibleYear = 1980;
inline constexpr int kLastPlausibleYear = 2079;

// A ZDA's day, month and four-digit year fields as a plausible date, or nothing.
std::optional<Date> ParseDayMonthYear(std::string_view day, std::string_view month,
                                      std::string_view year);

}  // namespace gps::nmea
