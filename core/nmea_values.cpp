// SPDX-License-Identifier: BSD-2-Clause
#include "core/nmea_values.h"

#include <charconv>

namespace gps::nmea {

namespace detail {

bool ParseLongNumber(const char* first, const char* end, double& value) {
  const auto [stop, ec] = std::from_chars(first, end, value, std::chars_format::fixed);
  return ec == std::errc() && stop == end;
}

bool ParseLongInt(std::string_view text, int& value) {
  if (text.empty() || text[0] == '+') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace detail

namespace {

// Below this many digits the degrees of an angle come from its whole part (see ParseAngle).
constexpr uint64_t kIntegerDegrees = uint64_t{1} << 51;

bool ParseAngle(std::string_view value, std::string_view hemisphere, double maxDegrees,
                char positive, char negative, const char* readable, double& out) {
  if (hemisphere.size() != 1 || (hemisphere[0] != positive && hemisphere[0] != negative)) {
    return false;
  }
  if (value.empty() || value[0] == '-' || value[0] == '+') return false;
  detail::Decimal d;
  double v = 0;
  double degrees = 0;
  bool exact = false;
  switch (detail::ParseDecimal(value.data(), value.data() + value.size(), readable, d)) {
    case detail::Shape::Refused:
      return false;
    case detail::Shape::Exact:
      v = detail::ValueOf(d);
      exact = true;
      break;
    case detail::Shape::Long:
      if (!detail::ParseLongNumber(value.data(), value.data() + value.size(), v)) return false;
      break;
  }
  if (exact && d.mantissa < kIntegerDegrees) {
    // floor(v / 100) is the whole part's hundreds: v / 100 is off the exact quotient by less
    // than its distance to the next whole number whenever the digits are below 2^51. One
    // division less in a chain of three.
    degrees = static_cast<double>(d.whole / 100);
  } else {
    // floor without a library call: below 2^52 truncation is floor for what is not negative,
    // and from there every double is whole.
    const double hundreds = v / 100.0;
    degrees = hundreds < 0x1p52 ? static_cast<double>(static_cast<int64_t>(hundreds)) : hundreds;
  }
  const double minutes = v - degrees * 100.0;
  if (minutes >= 60.0) return false;
  const double result = degrees + minutes / 60.0;
  if (result > maxDegrees) return false;
  out = hemisphere[0] == negative ? -result : result;
  return true;
}

}  // namespace

bool ParseLatitudeTo(std::string_view value, std::string_view hemisphere, double& degrees,
                     const char* readable) {
  return ParseAngle(value, hemisphere, 90.0, 'N', 'S', readable, degrees);
}

bool ParseLongitudeTo(std::string_view value, std::string_view hemisphere, double& degrees,
                      const char* readable) {
  return ParseAngle(value, hemisphere, 180.0, 'E', 'W', readable, degrees);
}

std::optional<Date> MakeDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > days) return std::nullopt;
  return Date{year, month, day};
}

bool ParseDateTo(std::string_view text, Date& date) {
  if (text.size() != 6) return false;
  for (const char c : text) {
    if (!detail::IsDigit(c)) return false;
  }
  auto two = [&text](std::size_t at) {
    return static_cast<int>(detail::Digit(text[at]) * 10 + detail::Digit(text[at + 1]));
  };
  const int yy = two(4);
  const auto d = MakeDate(yy >= 80 ? 1900 + yy : 2000 + yy, two(2), two(0));
  if (!d) return false;
  date = *d;
  return true;
}

std::optional<Date> ParseDayMonthYear(std::string_view day, std::string_view month,
                                      std::string_view year) {
  const auto d = ParseInt(day), m = ParseInt(month), y = ParseInt(year);
  if (!d || !m || !y || year.size() != 4) return std::nullopt;
  if (*y < kFirstPlausibleYear || *y > kLastPlausibleYear) return std::nullopt;
  return MakeDate(*y, *m, *d);
}

}  // namespace gps::nmea
