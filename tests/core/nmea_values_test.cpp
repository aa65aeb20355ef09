// SPDX-License-Identifier: BSD-2-Clause
#include "core/nmea_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace gps::nmea {
namespace {

TEST(ParseNumber, PlainDecimalsOnly) {
  const std::pair<std::string_view, std::optional<double>> cases[] = {
      {"0", 0.0},           {"12.5", 12.5},        {"-3.25", -3.25},        {"+7", 7.0},
      {"12.", 12.0},        {".5", 0.5},           {"", std::nullopt},      {"-", std::nullopt},
      {".", std::nullopt},  {"1e3", std::nullopt}, {"inf", std::nullopt},   {"nan", std::nullopt},
      {" 1", std::nullopt}, {"1 ", std::nullopt},  {"1.2.3", std::nullopt}, {"0x10", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseNumber(text), expected) << text;
}

TEST(ParseInt, DigitsOnly) {
  const std::pair<std::string_view, std::optional<int>> cases[] = {
      {"08", 8},
      {"-2", -2},
      {"", std::nullopt},
      {"1.0", std::nullopt},
      {"+1", std::nullopt},
      {"99999999999", std::nullopt},
      {"a", std::nullopt},
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483648", -2147483647 - 1},
      {"-2147483649", std::nullopt},
      {"0000000000000000000007", 7},  // past eighteen digits: the long way
      {"-0000000000000000000007", -7},
      {"1234567890123456789", std::nullopt},
      {"-", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseInt(text), expected) << text;
}

// The decoder reads numbers of up to 16 characters eight bytes at a time when the bytes after
// them may be read. It must give what the byte-wise reading gives, whatever follows the number
// in those bytes, for every shape: the point anywhere, 8 and 9 digits, 15 and 16 digits (past
// 2^53 the long way), too many after the point, and what is no number.
TEST(ParseNumberTo, ReadingAheadGivesWhatByteWiseReadingGives) {
  const std::string_view numbers[] = {
      "0",
      "7",
      "12.5",
      "-3.25",
      "+7",
      "12.",
      ".5",
      "-.5",
      "99999999",
      "9999999.9",
      ".9999999",
      "123456789",
      "12345678.9",
      "1.23456789",
      "1.234567891",
      "1234567.12345678",
      "12345678.1234567",
      "999999999999999",
      "9999999.99999999",
      "9007199254740993",
      "90071992547409930",
      "0.000000000000000000001",
      "00000000000000000000001",
      "5050.4126",
      "00420.8228",
      "105458.408",
      "",
      "-",
      ".",
      "-.",
      "1.2.3",
      "1e3",
      "12,5",
      "1 ",
      "\xff"
      "1",
      "12345678x",
      "1234.567x",
      "1.2345678x",
  };
  // What may follow a field in a sentence: more fields, a checksum, a point, digits.
  const std::string_view after[] = {
      "", ",", "*7A", ".5.5.5.5.5.5.5.5", "0123456789012345", ",,,,,,,,,,,,,,,,"};
  for (const std::string_view number : numbers) {
    const std::optional<double> expected = ParseNumber(number);
    for (const std::string_view tail : after) {
      const std::string bytes = std::string(number) + std::string(tail);
      const std::string_view text(bytes.data(), number.size());
      double got = 0;
      const bool ok = ParseNumberTo(text, got, bytes.data() + bytes.size());
      ASSERT_EQ(ok, expected.has_value()) << number << " followed by " << tail;
      if (ok) {
        EXPECT_EQ(got, *expected) << number << " followed by " << tail;
      }
    }
  }
}

TEST(ParseAngles, DegreesAndMinutesToDecimalDegrees) {
  struct Case {
    std::string_view value, hemisphere;
    bool latitude;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"5545.1234", "N", true, 55 + 45.1234 / 60},
      {"4807.038", "S", true, -(48 + 7.038 / 60)},
      {"0000.0000", "N", true, 0.0},
      {"9000.0000", "N", true, 90.0},
      {"9000.0001", "N", true, std::nullopt},
      {"4860.0000", "N", true, std::nullopt},
      {"4807.038", "E", true, std::nullopt},
      {"4807.038", "", true, std::nullopt},
      {"4807.038", "n", true, std::nullopt},
      {"", "N", true, std::nullopt},
      {"-4807.038", "N", true, std::nullopt},
      {"01131.000", "E", false, 11 + 31.0 / 60},
      {"12311.12", "W", false, -(123 + 11.12 / 60)},
      {"18000.000", "W", false, -180.0},
      {"18000.001", "W", false, std::nullopt},
      {"12311.12", "N", false, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got =
        c.latitude ? ParseLatitude(c.value, c.hemisphere) : ParseLongitude(c.value, c.hemisphere);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.value << c.hemisphere;
    if (got) {
      EXPECT_NEAR(*got, *c.expected, 1e-12) << c.value;
    }
  }
}

// Degrees come from the whole part of the number when its digits are few enough that this is
// exactly what floor(value / 100) gives, and from the double otherwise: both ways and reading
// ahead or not must give the same bits, right below a whole degree too.
TEST(ParseAngles, EveryWayOfReadingGivesTheSameBits) {
  const std::string_view values[] = {
      "5545.1234",
      "0000.0000",
      "9000.0000",
      "8959.9999999999",
      "8959.99999999999",
      "8959.999999999999",
      "8959.9999999999999",
      "4959.99999999999999999",
      "17959.99999999999",
      "18000.000000000001",
      "0.5",
      "5960.0",
      "00420.8228",
      "99",
      "4807.038",
      "12311.12",
  };
  const std::string readable = ",N,00000000000000000000";
  for (const std::string_view value : values) {
    for (const bool latitude : {true, false}) {
      const std::string_view hemisphere = latitude ? "N" : "E";
      const std::string bytes = std::string(value) + readable;
      const std::string_view text(bytes.data(), value.size());
      const auto slow =
          latitude ? ParseLatitude(value, hemisphere) : ParseLongitude(value, hemisphere);
      double fast = 0;
      const bool ok = latitude
                          ? ParseLatitudeTo(text, hemisphere, fast, bytes.data() + bytes.size())
                          : ParseLongitudeTo(text, hemisphere, fast, bytes.data() + bytes.size());
      ASSERT_EQ(ok, slow.has_value()) << value;
      if (!ok) continue;
      EXPECT_EQ(fast, *slow) << value;
      // What the decoder did before degrees were taken from the whole part.
      const double v = *ParseNumber(value);
      const double degrees = std::floor(v / 100.0);
      EXPECT_EQ(*slow, degrees + (v - degrees * 100.0) / 60.0) << value;
    }
  }
}

TEST(ParseTime, HoursMinutesSecondsAndFraction) {
  const std::pair<std::string_view, std::optional<TimeOfDay>> cases[] = {
      {"123519", TimeOfDay{12, 35, 19, 0}},
      {"123519.50", TimeOfDay{12, 35, 19, 500000}},
      {"000000.001", TimeOfDay{0, 0, 0, 1000}},
      {"235960", TimeOfDay{23, 59, 60, 0}},
      {"123519.", TimeOfDay{12, 35, 19, 0}},
      {"240000", std::nullopt},
      {"126000", std::nullopt},
      {"12351", std::nullopt},
      {"123519,5", std::nullopt},
      {"123519.1234567", std::nullopt},
      {"12a519", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseTime(text), expected) << text;
  EXPECT_DOUBLE_EQ(ParseTime("010203.25")->SecondsOfDay(), 3723.25);
}

TEST(ParseDate, DayMonthTwoDigitYear) {
  const std::pair<std::string_view, std::optional<Date>> cases[] = {
      {"230394", Date{1994, 3, 23}}, {"010100", Date{2000, 1, 1}},  {"311279", Date{2079, 12, 31}},
      {"010180", Date{1980, 1, 1}},  {"290200", Date{2000, 2, 29}}, {"290299", std::nullopt},
      {"320194", std::nullopt},      {"001394", std::nullopt},      {"000194", std::nullopt},
      {"23039", std::nullopt},       {"2303944", std::nullopt},     {"", std::nullopt},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseDate(text), expected) << text;
  EXPECT_EQ(MakeDate(2024, 2, 29), (Date{2024, 2, 29}));
  EXPECT_FALSE(MakeDate(1900, 2, 29));
}

}  // namespace
}  // namespace gps::nmea
