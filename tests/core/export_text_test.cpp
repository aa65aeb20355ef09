// SPDX-License-Identifier: BSD-2-Clause
#include <gtest/gtest.h>

#include <string>

#include "core/export_csv.h"
#include "core/export_format.h"
#include "core/export_gpx.h"
#include "core/export_kml.h"
#include "core/fix_track.h"
#include "core/number_text.h"
#include "core/utc_text.h"

namespace gps {
namespace {

TEST(UtcText, DayNumbers) {
  EXPECT_EQ(DayNumber(1970, 1, 1), 0);
  EXPECT_EQ(DayNumber(2000, 3, 1), 11017);
  EXPECT_EQ(DayNumber(1969, 12, 31), -1);
  EXPECT_EQ(DayNumber(2024, 2, 29), 19782);
  for (const auto& [y, m, d] :
       {std::tuple{2023, 2, 29}, {2024, 13, 1}, {2024, 4, 31}, {2024, 0, 1}}) {
    EXPECT_FALSE(DayNumber(y, m, d)) << y << '-' << m << '-' << d;
  }
}

TEST(UtcText, IsoDates) {
  EXPECT_EQ(ParseIsoDate("2019-02-05"), DayNumber(2019, 2, 5));
  for (const char* bad : {"2019-2-05", "2019-02-30", "20190205", "2019-02-05 ", "", "abcd-ef-gh",
                          "2019/02/05", "+019-02-05"}) {
    EXPECT_FALSE(ParseIsoDate(bad)) << bad;
  }
}

TEST(UtcText, IsoTimes) {
  const int64_t day = int64_t{*DayNumber(2019, 2, 5)} * 86400000;
  EXPECT_EQ(IsoUtcText(day + ((2 * 60 + 9) * 60 + 35) * 1000), "2019-02-05T02:09:35Z");
  EXPECT_EQ(IsoUtcText(day + 600), "2019-02-05T00:00:00.600Z");
  EXPECT_EQ(IsoUtcText(day - 1), "2019-02-04T23:59:59.999Z");
  EXPECT_EQ(IsoUtcText(0), "1970-01-01T00:00:00Z");
  // Four digits of year, padded, and past them the year as it is.
  EXPECT_EQ(IsoUtcText(int64_t{*DayNumber(7, 3, 9)} * 86400000 + 5), "0007-03-09T00:00:00.005Z");
  EXPECT_EQ(IsoUtcText(int64_t{*DayNumber(10000, 1, 1)} * 86400000), "10000-01-01T00:00:00Z");
}

TEST(NumberText, DotAndNoExponent) {
  EXPECT_EQ(DecimalText(44.0689183333, 9), "44.068918333");
  EXPECT_EQ(DecimalText(-121.5, 9), "-121.500000000");
  EXPECT_EQ(DecimalText(-0.0, 9), "0.000000000");
  EXPECT_EQ(ShortestText(1123.9), "1123.9");
  EXPECT_EQ(ShortestText(-19.6), "-19.6");
  EXPECT_EQ(ShortestText(12), "12");
  EXPECT_EQ(ShortestText(0.00001), "0.00001");
  EXPECT_EQ(ShortestText(-0.0), "0");
}

TEST(CsvText, Rfc4180Quoting) {
  const std::pair<std::string, std::string> cases[] = {{"GP", "GP"},
                                                       {"", ""},
                                                       {"a,b", "\"a,b\""},
                                                       {"say \"hi\"", "\"say \"\"hi\"\"\""},
                                                       {"two\r\nlines", "\"two\r\nlines\""},
                                                       {"lf\n", "\"lf\n\""},
                                                       {"é", "é"}};
  for (const auto& [field, written] : cases) EXPECT_EQ(CsvField(field), written) << field;
}

// Two fixes: one with every value, one with only what a GGA must have, south and west.
FixTrack TwoFixes() {
  FixTrack track;
  Fix full;
  full.latitude = 44.068918333;
  full.longitude = -121.314260;
  full.altitude = 1123.9;
  full.geoidSeparation = -19.6;
  full.quality = 2;
  full.satellites = 8;
  full.hdop = 0.9;
  full.dgpsAge = 6.6;
  full.speedMps = 0.0205778;
  full.courseDeg = 359.11;
  full.timeOfDayMs = ((2 * 60 + 9) * 60 + 35) * 1000 + 600;
  full.day = DayNumber(2019, 2, 5);
  full.talker = "GP";
  Fix bare;
  bare.latitude = -33.5;
  bare.longitude = -0.25;
  bare.quality = 1;
  bare.timeOfDayMs = 0;
  bare.day = DayNumber(2019, 2, 6);
  bare.talker = "GN";
  track.fixes = {full, bare};
  track.dated = true;
  return track;
}

TEST(CsvText, HeaderAndOneRowPerFix) {
  EXPECT_EQ(CsvText(TwoFixes()),
            "time_utc,latitude,longitude,altitude_m,geoid_separation_m,fix_quality,satellites,"
            "hdop,dgps_age_s,speed_m_s,course_deg,talker\r\n"
            "2019-02-05T02:09:35.600Z,44.068918333,-121.314260000,1123.9,-19.6,2,8,0.9,6.6,"
            "0.021,359.11,GP\r\n"
            "2019-02-06T00:00:00Z,-33.500000000,-0.250000000,,,1,,,,,,GN\r\n");
}

TEST(GpxText, TrackPointsWithTheirValuesInSchemaOrder) {
  const std::string gpx = GpxText(TwoFixes());
  EXPECT_NE(gpx.find("<gpx version=\"1.1\""), std::string::npos);
  const std::string first =
      "      <trkpt lat=\"44.068918333\" lon=\"-121.314260000\">\n"
      "        <ele>1123.9</ele>\n"
      "        <time>2019-02-05T02:09:35.600Z</time>\n"
      "        <geoidheight>-19.6</geoidheight>\n"
      "        <fix>dgps</fix>\n"
      "        <sat>8</sat>\n"
      "        <hdop>0.9</hdop>\n"
      "        <ageofdgpsdata>6.6</ageofdgpsdata>\n"
      "      </trkpt>\n"
      "      <trkpt lat=\"-33.500000000\" lon=\"-0.250000000\">\n"
      "        <time>2019-02-06T00:00:00Z</time>\n"
      "      </trkpt>\n";
  EXPECT_NE(gpx.find(first), std::string::npos) << gpx;
}

TEST(GpxText, FixTypes) {
  const std::tuple<int, std::optional<int>, std::optional<std::string_view>> cases[] = {
      {1, std::nullopt, std::nullopt},
      {1, 2, "2d"},
      {1, 3, "3d"},
      {2, std::nullopt, "dgps"},
      {3, std::nullopt, "pps"},
      {4, 3, "dgps"},
      {5, std::nullopt, "dgps"},
      {6, 3, std::nullopt},
      {8, std::nullopt, std::nullopt}};
  for (const auto& [quality, mode, type] : cases) {
    Fix fix;
    fix.quality = quality;
    fix.threeD = mode;
    EXPECT_EQ(GpxFixType(fix), type) << quality;
  }
}

TEST(KmlText, LineStringAndTimedPlacemarks) {
  const std::string kml = KmlText(TwoFixes());
  // Not every fix has a height: the line follows the ground, and so does the bare point.
  EXPECT_NE(kml.find("<tessellate>1</tessellate>\n        <coordinates>\n"
                     "          -121.314260000,44.068918333,1123.9\n"
                     "          -0.250000000,-33.500000000\n"
                     "        </coordinates>"),
            std::string::npos)
      << kml;
  EXPECT_NE(kml.find("<TimeStamp><when>2019-02-05T02:09:35.600Z</when></TimeStamp>\n"
                     "        <styleUrl>#fix</styleUrl>\n        <Point><altitudeMode>absolute"
                     "</altitudeMode><coordinates>-121.314260000,44.068918333,1123.9"),
            std::string::npos);
  EXPECT_NE(kml.find("<when>2019-02-06T00:00:00Z</when></TimeStamp>\n"
                     "        <styleUrl>#fix</styleUrl>\n        <Point><coordinates>"
                     "-0.250000000,-33.500000000</coordinates>"),
            std::string::npos);
}

// Fixes at these times of day, in seconds, one stretch of time until one goes back.
FixTrack FixesAt(std::initializer_list<int> seconds) {
  FixTrack track;
  int32_t stretch = 0;
  int before = -1;
  for (const int s : seconds) {
    if (s < before) ++stretch;
    before = s;
    Fix fix;
    fix.latitude = s;
    fix.timeOfDayMs = int64_t{s} * 1000;
    fix.day = DayNumber(2024, 6, 15);
    fix.stretch = stretch;
    track.fixes.push_back(fix);
  }
  track.dated = true;
  return track;
}

// How many times text holds part.
std::size_t Count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

TEST(GpxText, NewSegmentWhereTimeJumpsBackOrStops) {
  const std::pair<FixTrack, std::size_t> cases[] = {
      {FixesAt({100, 101, 102}), 1},
      {FixesAt({100, 101, 400}), 1},     // five minutes less a second
      {FixesAt({100, 101, 402}), 2},     // a gap
      {FixesAt({100, 101, 50, 51}), 2},  // back in time
      {FixesAt({100, 500, 50, 51}), 3},
  };
  for (const auto& [track, segments] : cases) {
    const std::string gpx = GpxText(track);
    EXPECT_EQ(Count(gpx, "<trkseg>"), segments) << gpx;
    EXPECT_EQ(Count(gpx, "</trkseg>"), segments) << gpx;
    EXPECT_EQ(Count(gpx, "<trkpt "), track.fixes.size());
  }
  const std::string back = GpxText(FixesAt({100, 101, 50}));
  EXPECT_NE(back.find("<time>2024-06-15T00:01:41Z</time>\n      </trkpt>\n    </trkseg>\n"
                      "    <trkseg>\n      <trkpt lat=\"50.000000000\""),
            std::string::npos)
      << back;
}

TEST(KmlText, LineForEachStretchOfTime) {
  const std::string one = KmlText(FixesAt({100, 101}));
  EXPECT_EQ(Count(one, "<LineString>"), 1u);
  EXPECT_NE(one.find("<name>Track</name>"), std::string::npos);
  const std::string two = KmlText(FixesAt({100, 101, 50}));
  EXPECT_EQ(Count(two, "<LineString>"), 2u);
  EXPECT_NE(two.find("<name>Track 1</name>"), std::string::npos) << two;
  EXPECT_NE(two.find("<name>Track 2</name>\n      <styleUrl>#track</styleUrl>\n      "
                     "<LineString>\n        <tessellate>1</tessellate>\n        <coordinates>\n"
                     "          0.000000000,50.000000000\n        </coordinates>"),
            std::string::npos)
      << two;
}

TEST(ExportFormat, Names) {
  for (const ExportFormat f : {ExportFormat::kGpx, ExportFormat::kKml, ExportFormat::kCsv}) {
    EXPECT_EQ(ExportFormatNamed(ExportFormatName(f)), f);
  }
  EXPECT_FALSE(ExportFormatNamed("GPX"));
  EXPECT_FALSE(ExportFormatNamed("nmea"));
}

}  // namespace
}  // namespace gps
