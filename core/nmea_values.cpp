#include "nmea_values.h"

#include <charconv>
#include <cmath>

namespace gps::nmea {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view t) {
  for (char c : t) {
    if (!IsDigit(c)) return false;
  }
  return !t.empty();
}

// Two digits at pos as a number; the caller has checked they are digits.
int TwoDigits(std::string_view t, std::size_t pos) {
  return (t[pos] - '0') * 10 + (t[pos + 1] - '0');
}

std::optional<double> ParseAngle(std::string_view value, std::string_view hemisphere,
                                 double maxDegrees, char positive, char negative) {
  if (hemisphere.size() != 1 || (hemisphere[0] != positive && hemisphere[0] != negative)) {
    return std::nullopt;
  }
  if (value.empty() || value[0] == '-' || value[0] == '+') return std::nullopt;
  const auto v = ParseNumber(value);
  if (!v) return std::nullopt;
  const double degrees = std::floor(*v / 100.0);
  const double minutes = *v - degrees * 100.0;
  if (minutes >= 60.0) return std::nullopt;
  const double result = degrees + minutes / 60.0;
  if (result > maxDegrees) return std::nullopt;
  return hemisphere[0] == negative ? -result : result;
}

}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  std::string_view t = text;
  bool negative = false;
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  // from_chars would also take "inf", "nan" and exponents; only digits and one point pass.
  bool digit = false;
  bool point = false;
  for (char c : t) {
    if (IsDigit(c)) {
      digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  double value = 0;
  const auto [end, ec] =
      std::from_chars(t.data(), t.data() + t.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return negative ? -value : value;
}

std::optional<int> ParseInt(std::string_view text) {
  if (text.empty() || text[0] == '+') return std::nullopt;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<double> ParseLatitude(std::string_view value, std::string_view hemisphere) {
  return ParseAngle(value, hemisphere, 90.0, 'N', 'S');
}

std::optional<double> ParseLongitude(std::string_view value, std::string_view hemisphere) {
  return ParseAngle(value, hemisphere, 180.0, 'E', 'W');
}

std::optional<TimeOfDay> ParseTime(std::string_view text) {
  if (text.size() < 6 || !AllDigits(text.substr(0, 6))) return std::nullopt;
  TimeOfDay t{TwoDigits(text, 0), TwoDigits(text, 2), TwoDigits(text, 4), 0};
  if (t.hour > 23 || t.minute > 59 || t.second > 60) return std::nullopt;
  if (text.size() > 6) {
    const std::string_view fraction = text.substr(7);
    if (text[6] != '.' || fraction.size() > 6) return std::nullopt;
    if (!fraction.empty() && !AllDigits(fraction)) return std::nullopt;
    int scale = 100000;
    for (char c : fraction) {
      t.microsecond += (c - '0') * scale;
      scale /= 10;
    }
  }
  return t;
}

std::optional<Date> MakeDate(int year, int month, int day) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return std::nullopt;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const int days = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > days) return std::nullopt;
  return Date{year, month, day};
}

std::optional<Date> ParseDate(std::string_view text) {
  if (text.size() != 6 || !AllDigits(text)) return std::nullopt;
  const int yy = TwoDigits(text, 4);
  return MakeDate(yy >= 80 ? 1900 + yy : 2000 + yy, TwoDigits(text, 2), TwoDigits(text, 0));
}

}  // namespace gps::nmea
