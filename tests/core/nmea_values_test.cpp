#include "nmea_values.h"

#include <gtest/gtest.h>

#include <optional>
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
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(ParseInt(text), expected) << text;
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
