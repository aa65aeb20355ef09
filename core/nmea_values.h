#pragma once
// The values inside NMEA 0183 fields: numbers, latitude and longitude, time of day, date.
// Each parser takes the field text exactly as it stands and returns nothing for an empty
// field or one that is not well formed.

#include <optional>
#include <string_view>

namespace gps::nmea {

// A plain decimal number: optional "-" or "+", digits, optional "." and digits. No spaces,
// no exponent. "12." and ".5" are taken.
std::optional<double> ParseNumber(std::string_view text);

// Digits only, optional "-"; fits in int.
std::optional<int> ParseInt(std::string_view text);

// Latitude "ddmm.mmmm" with hemisphere "N" or "S"; longitude "dddmm.mmmm" with "E" or "W".
// Decimal degrees, south and west negative. Minutes must be below 60, degrees at most
// 90 or 180.
std::optional<double> ParseLatitude(std::string_view value, std::string_view hemisphere);
std::optional<double> ParseLongitude(std::string_view value, std::string_view hemisphere);

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;  // 0 to 60 (a leap second)
  int microsecond = 0;

  double SecondsOfDay() const { return hour * 3600.0 + minute * 60.0 + second + microsecond / 1e6; }
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// "hhmmss" with an optional fraction of a second of up to six digits ("123519.50").
std::optional<TimeOfDay> ParseTime(std::string_view text);

struct Date {
  int year = 0;  // four digits
  int month = 0;
  int day = 0;
  friend bool operator==(const Date&, const Date&) = default;
};

// A valid calendar date, or nothing.
std::optional<Date> MakeDate(int year, int month, int day);

// "ddmmyy"; years 80 to 99 are 1980 to 1999, 00 to 79 are 2000 to 2079.
std::optional<Date> ParseDate(std::string_view text);

}  // namespace gps::nmea
