// SPDX-License-Identifier: BSD-2-Clause
#include "core/fix_track.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/nmea_sentence.h"
#include "core/utc_text.h"
#include "corpus.h"

namespace gps {
namespace {

// "$" + body + "*" + its checksum + CR LF.
std::string Line(std::string_view body) {
  uint8_t sum = 0;
  for (const char c : body) sum ^= static_cast<uint8_t>(c);
  return "$" + std::string(body) + "*" + nmea::HexByte(sum) + "\r\n";
}

std::string Lines(std::initializer_list<std::string_view> bodies) {
  std::string text;
  for (const auto body : bodies) text += Line(body);
  return text;
}

int32_t Day(int y, int m, int d) {
  return *DayNumber(y, m, d);
}

TEST(FixTrack, GgaMergedWithTheMotionDateAndModeOfItsEpoch) {
  // Two receivers' orders: RMC and VTG before GGA, and GGA first with GSA, RMC, VTG after.
  const std::string capture = Lines({
      "GPRMC,123519.50,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
      "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K",
      "GPGGA,123519.50,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
      "GPGGA,123520,4807.040,S,01131.010,W,2,09,1.1,546.0,M,46.9,M,3.5,0120",
      "GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1",
      "GPRMC,123520,A,4807.040,S,01131.010,W,,,230394,003.1,W",
      "GPVTG,077.5,T,,M,,N,036.0,K",
  });
  const FixTrack track = BuildFixTrack(capture);
  ASSERT_EQ(track.fixes.size(), 2u);
  EXPECT_TRUE(track.dated);
  EXPECT_EQ(track.skipped, 0);
  const Fix& a = track.fixes[0];
  EXPECT_DOUBLE_EQ(a.latitude, 48 + 7.038 / 60);
  EXPECT_DOUBLE_EQ(a.longitude, 11 + 31.0 / 60);
  EXPECT_EQ(a.altitude, 545.4);
  EXPECT_EQ(a.geoidSeparation, 46.9);
  EXPECT_EQ(a.quality, 1);
  EXPECT_EQ(a.satellites, 8);
  EXPECT_EQ(a.hdop, 0.9);
  EXPECT_FALSE(a.dgpsAge);
  EXPECT_FALSE(a.threeD);
  EXPECT_DOUBLE_EQ(*a.speedMps, 22.4 * 1852 / 3600);  // RMC's, not VTG's
  EXPECT_EQ(a.courseDeg, 84.4);
  EXPECT_EQ(a.timeOfDayMs, (12 * 3600 + 35 * 60 + 19) * 1000 + 500);
  EXPECT_EQ(a.day, Day(1994, 3, 23));
  EXPECT_EQ(a.talker, "GP");
  EXPECT_EQ(IsoUtcText(UtcMillis(a)), "1994-03-23T12:35:19.500Z");
  const Fix& b = track.fixes[1];
  EXPECT_DOUBLE_EQ(b.latitude, -(48 + 7.040 / 60));
  EXPECT_DOUBLE_EQ(b.longitude, -(11 + 31.010 / 60));
  EXPECT_EQ(b.dgpsAge, 3.5);
  EXPECT_EQ(b.threeD, 3);
  EXPECT_DOUBLE_EQ(*b.speedMps, 36.0 / 3.6);  // RMC has none: VTG's km/h
  EXPECT_EQ(b.courseDeg, 77.5);
}

TEST(FixTrack, OldVtgWithoutUnitLetters) {
  const FixTrack track = BuildFixTrack(Lines({
      "GPGGA,000001,0000.000,N,00000.000,E,1,04,2.0,,,,,,",
      "GPVTG,054.7,034.4,005.5,010.2",
  }));
  ASSERT_EQ(track.fixes.size(), 1u);
  EXPECT_EQ(track.fixes[0].courseDeg, 54.7);
  EXPECT_DOUBLE_EQ(*track.fixes[0].speedMps, 10.2 / 3.6);
  EXPECT_FALSE(track.fixes[0].altitude);
  EXPECT_FALSE(track.dated);
}

// A GLL or GNS of another second starts that second, so the VTG after it is not the fix's; of
// the same second it keeps the fix's epoch open.
TEST(FixTrack, GllAndGnsTimesBoundTheEpoch) {
  const std::pair<std::string_view, bool> cases[] = {
      {"GPGLL,4807.038,N,01131.000,E,123520,A", false},
      {"GPGLL,4807.038,N,01131.000,E,123519,A", true},
      {"GNGNS,123520,4807.038,N,01131.000,E,AA,08,0.9,545.4,46.9,,", false},
      {"GNGNS,123519,4807.038,N,01131.000,E,AA,08,0.9,545.4,46.9,,", true},
  };
  for (const auto& [between, sameEpoch] : cases) {
    const FixTrack track = BuildFixTrack(Lines({
        "GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
        between,
        "GPVTG,054.7,T,034.4,M,005.5,N,010.2,K",
    }));
    ASSERT_EQ(track.fixes.size(), 1u) << between;
    EXPECT_EQ(track.fixes[0].courseDeg.has_value(), sameEpoch) << between;
  }
}

TEST(FixTrack, DatesCarriedOverMidnightBothWays) {
  const FixTrack back = BuildFixTrack(Lines({
      "GPGGA,235958,1000.000,N,02000.000,E,1,05,1.0,10,M,0,M,,",  // before any date
      "GPGGA,235959,1000.000,N,02000.000,E,1,05,1.0,10,M,0,M,,",
      "GPGGA,000000,1000.000,N,02000.000,E,1,05,1.0,10,M,0,M,,",
      "GPRMC,000000,A,1000.000,N,02000.000,E,,,010100,,",  // 1 January 2000
      "GPGGA,000001,1000.000,N,02000.000,E,1,05,1.0,10,M,0,M,,",
  }));
  const std::vector<int32_t> days = {Day(1999, 12, 31), Day(1999, 12, 31), Day(2000, 1, 1),
                                     Day(2000, 1, 1)};
  ASSERT_EQ(back.fixes.size(), days.size());
  for (std::size_t i = 0; i < days.size(); ++i) EXPECT_EQ(back.fixes[i].day, days[i]) << i;
  const FixTrack on = BuildFixTrack(Lines({
      "GPRMC,235959,A,1000.000,N,02000.000,E,,,311299,,",
      "GPGGA,235959,1000.000,N,02000.000,E,1,05,1.0,10,M,0,M,,",
      "GPGGA,000001,1000.000,N,02000.000,E,1,05,1.0,10,M,0,M,,",  // after the last date
  }));
  ASSERT_EQ(on.fixes.size(), 2u);
  EXPECT_EQ(on.fixes[0].day, Day(1999, 12, 31));
  EXPECT_EQ(IsoUtcText(UtcMillis(on.fixes[1])), "2000-01-01T00:00:01Z");
}

TEST(FixTrack, EachFixTakesTheNearestDate) {
  // Two dates that disagree (a receiver's week-number fault): each fix keeps its neighbour's.
  const FixTrack track = BuildFixTrack(Lines({
      "GPZDA,100000,05,07,2012,,",
      "GPGGA,100000,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,",
      "GPGGA,100001,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,",
      "GPGGA,100002,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,",
      "GPZDA,100003,20,11,1992,,",
  }));
  ASSERT_EQ(track.fixes.size(), 3u);
  EXPECT_EQ(track.fixes[0].day, Day(2012, 7, 5));
  EXPECT_EQ(track.fixes[1].day, Day(2012, 7, 5));  // equally near: the one before
  EXPECT_EQ(track.fixes[2].day, Day(1992, 11, 20));
}

TEST(FixTrack, ZdaDateOnlyWithAPlausibleYear) {
  const std::pair<std::string_view, std::optional<int32_t>> cases[] = {
      {"GPZDA,100000,15,06,2024,,", Day(2024, 6, 15)},
      {"GPZDA,100000,06,01,1980,,", Day(1980, 1, 6)},
      {"GPZDA,100000,31,12,2079,,", Day(2079, 12, 31)},
      {"GPZDA,100000,15,06,99999,,", std::nullopt},
      {"GPZDA,100000,15,06,24,,", std::nullopt},
      {"GPZDA,100000,15,06,0024,,", std::nullopt},
      {"GPZDA,100000,15,06,1979,,", std::nullopt},
      {"GPZDA,100000,15,06,2080,,", std::nullopt},
      {"GPZDA,100000,31,06,2024,,", std::nullopt},
  };
  for (const auto& [zda, day] : cases) {
    const FixTrack track = BuildFixTrack(Lines({
        zda,
        "GPGGA,100000,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,",
    }));
    ASSERT_EQ(track.fixes.size(), 1u) << zda;
    EXPECT_EQ(track.fixes[0].day, day) << zda;
    EXPECT_EQ(track.dated, day.has_value()) << zda;
  }
}

// Two recordings glued together, a receiver reset, a feed that pauses: the date of one
// stretch of time says nothing of another's.
TEST(FixTrack, DateCarriedOnlyAcrossContinuousTime) {
  const std::string dated = Lines({
      "GPGGA,100000,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,",
      "GPRMC,100000,A,4744.697,N,12206.727,W,,,150624,,",
  });
  struct Case {
    std::string_view before;  // the GGA of an undated fix before the dated recording
    std::optional<int32_t> day;
    int32_t stretch;
  };
  const Case cases[] = {
      {"GPGGA,095959,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,", Day(2024, 6, 15), 0},
      {"GPGGA,095500,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,", Day(2024, 6, 15), 0},
      // A clock nudged back by part of a second.
      {"GPGGA,100000.6,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,", Day(2024, 6, 15), 0},
      // Five minutes and one second before: a gap.
      {"GPGGA,095459,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,", std::nullopt, 1},
      // Later than the dated fix: time went back at the join.
      {"GPGGA,220000,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,", std::nullopt, 1},
      {"GPGGA,100002,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,", std::nullopt, 1},
  };
  for (const Case& c : cases) {
    const FixTrack track = BuildFixTrack(Line(c.before) + dated);
    ASSERT_EQ(track.fixes.size(), 2u) << c.before;
    EXPECT_EQ(track.fixes[0].day, c.day) << c.before;
    EXPECT_EQ(track.fixes[1].day, Day(2024, 6, 15)) << c.before;
    EXPECT_EQ(track.fixes[1].stretch, c.stretch) << c.before;
    EXPECT_EQ(track.dated, c.day.has_value()) << c.before;
  }
  // Across midnight within the five minutes, time goes on.
  const FixTrack midnight = BuildFixTrack(Lines({
      "GPGGA,235800,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,",
      "GPGGA,000200,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,",
      "GPRMC,000200,A,4744.697,N,12206.727,W,,,150624,,",
  }));
  ASSERT_EQ(midnight.fixes.size(), 2u);
  EXPECT_EQ(midnight.fixes[0].day, Day(2024, 6, 14));
  EXPECT_EQ(midnight.fixes[1].stretch, 0);
}

TEST(FixTrack, CallerDatesOnlyTheFixesWithout) {
  FixTrack track = BuildFixTrack(Lines({
      "GPGGA,220000,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,",
      "GPGGA,100000,4744.697,N,12206.727,W,1,05,1.9,136.4,M,-17.3,M,,",
      "GPRMC,100000,A,4744.697,N,12206.727,W,,,150624,,",
  }));
  ASSERT_EQ(track.fixes.size(), 2u);
  EXPECT_FALSE(track.dated);
  DateUndatedFixes(track, Day(2020, 1, 1));
  EXPECT_TRUE(track.dated);
  EXPECT_EQ(track.fixes[0].day, Day(2020, 1, 1));
  EXPECT_EQ(track.fixes[1].day, Day(2024, 6, 15));
}

TEST(FixTrack, NoDateUntilTheCallerGivesOne) {
  FixTrack track = BuildFixTrack(Lines({
      "GPGGA,235959,8959.999,S,17959.999,W,1,05,1.0,2800,M,0,M,,",
      "GPRMC,235959,V,,,,,,,010180,,",  // a void RMC's date is not taken
      "GPGGA,000000,8959.999,N,17959.999,E,1,05,1.0,10,M,0,M,,",
  }));
  ASSERT_EQ(track.fixes.size(), 2u);
  EXPECT_FALSE(track.dated);
  EXPECT_FALSE(track.fixes[0].day);
  DateUndatedFixes(track, Day(2024, 2, 28));
  EXPECT_TRUE(track.dated);
  EXPECT_EQ(track.fixes[0].day, Day(2024, 2, 28));
  EXPECT_EQ(track.fixes[1].day, Day(2024, 2, 29));
}

TEST(FixTrack, UnusableFixesAreSkippedAndCounted) {
  std::string damaged = Line("GPGGA,120003,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  damaged[damaged.size() - 3] ^= 1;  // a checksum digit that does not match
  const FixTrack track = BuildFixTrack(
      Lines({
          "GPGGA,120000,,,,,0,00,,,M,,M,,",                            // no position yet
          "GPGGA,120001,4807.038,N,01131.000,E,0,00,,,M,,M,,",         // quality 0: invalid
          "GPGGA,120002,9107.038,N,01131.000,E,1,08,0.9,545.4,M,,,,",  // latitude beyond 90
          "GPGGA,,4807.038,N,01131.000,E,1,08,0.9,545.4,M,,,,",        // no time
          "GPGGA,120004,4807.038,X,01131.000,E,1,08,0.9,545.4,M,,,,",  // no hemisphere
          "GPGGA,120005,4807.038,N,01131.000,E,9,08,0.9,545.4,M,,,,",  // no such quality
      }) +
      damaged +
      Lines({
          "GPGGA,120006,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
          "GPGGA,120007,4807.038,N,01131.000,E,,08,0.9,545.4,M,46.9,M,,",  // quality left out
      }));
  EXPECT_EQ(track.skipped, 7);
  ASSERT_EQ(track.fixes.size(), 2u);
  EXPECT_EQ(track.fixes[0].timeOfDayMs, (12 * 3600 + 6) * 1000);
  EXPECT_EQ(track.fixes[0].quality, 1);
  EXPECT_FALSE(track.fixes[1].quality);
}

TEST(FixTrack, TalkerFilterAndOneFixPerEpoch) {
  const std::string capture = Lines({
      "GPGGA,020935.000,4404.1351,N,12118.8556,W,1,08,0.9,1123.9,M,-19.6,M,,0000",
      "GLGGA,020935.000,4404.1351,N,12118.8556,W,1,02,0.9,1123.9,M,-19.6,M,,0000",
      "GNRMC,020935.000,A,4404.1351,N,12118.8556,W,0.04,359.11,050219,,,A",
      "GLGGA,020936.000,4404.1352,N,12118.8557,W,1,02,0.9,1123.9,M,-19.6,M,,0000",
  });
  const std::pair<std::string, std::vector<int>> cases[] = {
      {"", {8, 2}}, {"GP", {8}}, {"GL", {2, 2}}, {"GN", {}}};
  for (const auto& [talker, satellites] : cases) {
    const FixTrack track = BuildFixTrack(capture, {talker, {}});
    std::vector<int> seen;
    for (const Fix& f : track.fixes) seen.push_back(f.satellites.value_or(-1));
    EXPECT_EQ(seen, satellites) << talker;
    // Only the GN sentence has the date.
    EXPECT_EQ(track.dated, talker.empty() && !track.fixes.empty()) << talker;
  }
}

TEST(FixTrack, PiecesGiveTheSameTrackAsTheWhole) {
  for (const auto& file : test::CorpusFiles()) {
    const std::vector<uint8_t> bytes = test::ReadBytes(file);
    const std::string_view all(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const FixTrack whole = BuildFixTrack(all);
    FixTrackBuilder builder;
    for (std::size_t i = 0; i < all.size(); i += 7) builder.Add(all.substr(i, 7));
    const FixTrack pieces = builder.Finish();
    ASSERT_EQ(pieces.fixes.size(), whole.fixes.size()) << file;
    EXPECT_EQ(pieces.skipped, whole.skipped) << file;
    for (std::size_t i = 0; i < whole.fixes.size(); ++i) {
      EXPECT_EQ(UtcMillis(pieces.fixes[i]), UtcMillis(whole.fixes[i])) << file << ' ' << i;
      EXPECT_EQ(pieces.fixes[i].latitude, whole.fixes[i].latitude) << file << ' ' << i;
    }
  }
}

}  // namespace
}  // namespace gps
