// SPDX-License-Identifier: BSD-2-Clause
#include "core/session_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/coarsening_series.h"
#include "core/session_report.h"
#include "corpus.h"
#include "nmea_lines.h"

namespace gps {
namespace {

using test::WithChecksum;

constexpr double kLat = 49.2741667;
constexpr double kLon = 16.45;

std::string Clock(int second) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d.00", second / 3600 % 24, second / 60 % 60,
                second % 60);
  return text;
}

std::string LatText(double lat) {
  char text[32];
  const double a = std::fabs(lat);
  const int degrees = static_cast<int>(a);
  std::snprintf(text, sizeof text, "%02d%09.6f,%c", degrees, (a - degrees) * 60,
                lat < 0 ? 'S' : 'N');
  return text;
}

std::string LonText(double lon) {
  char text[32];
  const double a = std::fabs(lon);
  const int degrees = static_cast<int>(a);
  std::snprintf(text, sizeof text, "%03d%09.6f,%c", degrees, (a - degrees) * 60,
                lon < 0 ? 'W' : 'E');
  return text;
}

// A GGA of second `second` of the day; quality 0 leaves the position out, as receivers do.
std::string Gga(int second, int quality, double lat = kLat, double lon = kLon) {
  if (quality == 0) return WithChecksum("GPGGA," + Clock(second) + ",,,,,0,00,,,M,,M,,");
  return WithChecksum("GPGGA," + Clock(second) + "," + LatText(lat) + "," + LonText(lon) + "," +
                      std::to_string(quality) + ",08,0.9,250.0,M,45.0,M,,");
}

std::string Gsa(int mode, const std::vector<int>& used) {
  std::string body = "GPGSA,A," + std::to_string(mode);
  for (std::size_t i = 0; i < 12; ++i) {
    body += ",";
    if (i < used.size()) body += std::to_string(used[i]);
  }
  return WithChecksum(body + ",1.8,0.9,1.5");
}

struct Sat {
  int prn, elevation, azimuth;
  int cnr;  // < 0: no C/N0 (not tracked)
};

// The GSV messages for sats, four a message.
std::vector<std::string> Gsv(const std::vector<Sat>& sats) {
  std::vector<std::string> lines;
  const std::size_t total = (sats.size() + 3) / 4;
  for (std::size_t m = 0; m < total; ++m) {
    std::string body = "GPGSV," + std::to_string(total) + "," + std::to_string(m + 1) + "," +
                       std::to_string(sats.size());
    for (std::size_t i = 4 * m; i < std::min(sats.size(), 4 * m + 4); ++i) {
      const Sat& s = sats[i];
      body += "," + std::to_string(s.prn) + "," + std::to_string(s.elevation) + "," +
              std::to_string(s.azimuth) + "," + (s.cnr < 0 ? "" : std::to_string(s.cnr));
    }
    lines.push_back(WithChecksum(body));
  }
  return lines;
}

SessionStats StatsOf(const std::vector<std::string>& lines,
                     std::optional<ReferencePoint> reference = std::nullopt) {
  SessionStatsBuilder builder(reference);
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  builder.AddBytes(text);
  return builder.Stats();
}

// The point east and north metres from (kLat, kLon), through the projection itself.
GeoPoint Offset(double east, double north) {
  const LocalProjection p({kLat, kLon});
  const double perLat = p.ToLocal({kLat + 1e-3, kLon}).north / 1e-3;
  const double perLon = p.ToLocal({kLat, kLon + 1e-3}).east / 1e-3;
  return {kLat + north / perLat, kLon + east / perLon};
}

TEST(SessionStats, StillReceiverHasTheSpreadItWasGiven) {
  // Half the fixes 1 m from the centre, half 3 m, evenly round it: the mean is the centre,
  // CEP50 1 m, CEP95 3 m, 2DRMS 2·sqrt((1 + 9) / 2).
  std::vector<std::string> lines;
  const double dirs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  for (int i = 0; i < 400; ++i) {
    const double r = i % 2 == 0 ? 1.0 : 3.0;
    const auto& d = dirs[(i / 2) % 4];
    const GeoPoint p = Offset(d[0] * r, d[1] * r);
    lines.push_back(Gga(36000 + i, 1, p.latitude, p.longitude));
  }
  const SessionStats s = StatsOf(lines);
  ASSERT_TRUE(s.mean);
  EXPECT_NEAR(s.mean->latitude, kLat, 1e-7);
  EXPECT_NEAR(s.mean->longitude, kLon, 1e-7);
  const double cell = s.spreadCellM;
  EXPECT_LE(cell, 0.02);
  EXPECT_NEAR(s.cep50M, 1.0, cell);
  EXPECT_NEAR(s.cep95M, 3.0, cell);
  EXPECT_NEAR(s.drms2M, 2 * std::sqrt(5.0), 0.01);
  EXPECT_EQ(s.epochs, 400u);
  EXPECT_DOUBLE_EQ(s.AvailabilityPercent(), 100);
  EXPECT_DOUBLE_EQ(s.durationS, 399);

  // About a reference 10 m south of the centre the mean lies 10 m north.
  const GeoPoint south = Offset(0, -10);
  const SessionStats r = StatsOf(lines, ReferencePoint{south.latitude, south.longitude, 240.0});
  ASSERT_TRUE(r.reference);
  EXPECT_NEAR(r.reference->northM, 10, 0.01);
  EXPECT_NEAR(r.reference->eastM, 0, 0.01);
  ASSERT_TRUE(r.reference->upM);
  EXPECT_NEAR(*r.reference->upM, 10, 1e-9);
  // Every fix lies between 7 and 13 m from it, half of them within about 10 m.
  EXPECT_GT(r.reference->cep50M, 7);
  EXPECT_LT(r.reference->cep95M, 13 + cell);
}

TEST(SessionStats, PlantedOutageAndTimeToFirstFix) {
  std::vector<std::string> lines;
  // 30 s without a fix, then a 2D fix, a 3D one from second 40, lost at 60 to 64.
  for (int t = 0; t < 100; ++t) {
    const bool fix = t >= 30 && !(t >= 60 && t < 65);
    lines.push_back(Gga(43200 + t, fix ? 1 : 0));
    lines.push_back(Gsa(!fix     ? 1
                        : t < 40 ? 2
                                 : 3,
                        fix ? std::vector<int>{1, 2, 3, 4} : std::vector<int>{}));
  }
  const SessionStats s = StatsOf(lines);
  ASSERT_TRUE(s.ttffS);
  EXPECT_DOUBLE_EQ(*s.ttffS, 30);
  ASSERT_TRUE(s.ttff3dS);
  EXPECT_DOUBLE_EQ(*s.ttff3dS, 40);
  EXPECT_EQ(s.epochs, 100u);
  EXPECT_EQ(s.fixEpochs, 65u);
  EXPECT_EQ(s.fix3dEpochs, 55u);
  EXPECT_DOUBLE_EQ(s.AvailabilityPercent(), 65);
  ASSERT_EQ(s.outageCount, 1u);
  ASSERT_EQ(s.outages.size(), 1u);
  EXPECT_EQ(s.outages[0].start.timeOfDayMs, (43200 + 60) * 1000);
  ASSERT_TRUE(s.outages[0].end);
  EXPECT_EQ(s.outages[0].end->timeOfDayMs, (43200 + 65) * 1000);
  EXPECT_DOUBLE_EQ(*s.outages[0].endS - s.outages[0].startS, 5);

  // Never a fix: no time to first fix, no outage.
  const SessionStats none = StatsOf({Gga(1, 0), Gga(2, 0), Gga(3, 0)});
  EXPECT_FALSE(none.ttffS);
  EXPECT_FALSE(none.ttff3dS);
  EXPECT_EQ(none.outageCount, 0u);
  EXPECT_FALSE(none.mean);
}

TEST(SessionStats, ObstructedSkyLeavesItsCellsEmpty) {
  // Satellites all round the sky; G05 rises through azimuth 90-99° behind a wall: tracked in
  // the GSV without a C/N0.
  std::vector<std::string> lines;
  for (int t = 0; t < 60; ++t) {
    lines.push_back(Gga(t, 1));
    lines.push_back(Gsa(3, {1, 2, 3, 4}));
    const int rising = 20 + t / 10;  // elevation 20 to 25
    for (const std::string& gsv : Gsv({{1, 45, 10, 44},
                                       {2, 60, 200, 42},
                                       {3, 30, 300, 40},
                                       {4, 15, 150, 38},
                                       {5, rising, 95, -1}})) {
      lines.push_back(gsv);
    }
  }
  const SessionStats s = StatsOf(lines);
  const auto& sky = s.sky.cells;
  EXPECT_EQ(sky[2][9].count, 0u);   // 20-29° elevation, 90-99° azimuth: the wall
  EXPECT_EQ(sky[4][1].count, 60u);  // G01 at 45°, 10°
  EXPECT_DOUBLE_EQ(sky[4][1].Mean(), 44);
  EXPECT_EQ(sky[6][20].count, 60u);  // G02
  const auto g05 = std::find_if(s.satellites.begin(), s.satellites.end(),
                                [](const SatelliteStats& sat) { return sat.prn == 5; });
  ASSERT_NE(g05, s.satellites.end());
  EXPECT_EQ(g05->Id(), "G05");
  EXPECT_EQ(g05->epochsInView, 60u);
  EXPECT_EQ(g05->epochsUsed, 0u);
  EXPECT_EQ(g05->epochsWithCnr, 0u);
  const auto g01 = std::find_if(s.satellites.begin(), s.satellites.end(),
                                [](const SatelliteStats& sat) { return sat.prn == 1; });
  ASSERT_NE(g01, s.satellites.end());
  EXPECT_EQ(g01->epochsUsed, 60u);
  EXPECT_DOUBLE_EQ(g01->MeanCnr(), 44);
  // The four strongest: 44, 42, 40 and 38.
  ASSERT_TRUE(s.MeanStrongestFour());
  EXPECT_DOUBLE_EQ(*s.MeanStrongestFour(), 41);
}

TEST(SessionStats, TimeThatJumpsIsABreakNotAStep) {
  struct Case {
    const char* name;
    std::vector<int> seconds;
    double duration;
    uint64_t breaks;
  };
  const std::vector<Case> cases = {
      {"steady", {100, 101, 102, 103}, 3, 0},
      {"back an hour", {7200, 7201, 7202, 3600, 3601}, 4, 1},
      {"over midnight", {86398, 86399, 0, 1}, 3, 0},
      {"forward seven hours", {100, 101, 101 + 7 * 3600, 102 + 7 * 3600}, 3, 1},
      {"a gap of a minute", {100, 101, 161}, 61, 0},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    for (int t : c.seconds) lines.push_back(Gga(t, 1));
    const SessionStats s = StatsOf(lines);
    EXPECT_DOUBLE_EQ(s.durationS, c.duration) << c.name;
    EXPECT_EQ(s.timeBreaks, c.breaks) << c.name;
    EXPECT_EQ(s.epochs, c.seconds.size()) << c.name;
  }
}

TEST(SessionStats, UntimedAndBadSentences) {
  // A receiver without a fix that leaves even the time out: each GGA is an epoch.
  const std::string untimed = WithChecksum("GPGGA,,,,,,0,00,,,M,,M,,");
  std::string bad = Gga(5, 1);
  bad.back() = bad.back() == '0' ? '1' : '0';
  const SessionStats s = StatsOf({untimed, untimed, untimed, Gga(4, 1), bad});
  EXPECT_EQ(s.sentences, 5u);
  EXPECT_EQ(s.badChecksums, 1u);
  EXPECT_EQ(s.epochs, 4u);
  ASSERT_TRUE(s.ttffS);
  EXPECT_DOUBLE_EQ(*s.ttffS, 3);  // three ordinary one-second steps
}

TEST(SessionStats, PiecesGiveWhatTheWholeGives) {
  for (const auto& path : test::CorpusFiles()) {
    const auto bytes = test::ReadBytes(path);
    const std::string text(bytes.begin(), bytes.end());
    SessionStatsBuilder whole;
    whole.AddBytes(text);
    const std::string expected = SessionReportText("x", whole.Stats());
    for (std::size_t piece : {1u, 7u, 1000u}) {
      SessionStatsBuilder parts;
      for (std::size_t at = 0; at < text.size(); at += piece) {
        parts.AddBytes(std::string_view(text).substr(at, piece));
        // Asked now and then as the window asks: the figures so far leave the session as it was.
        if (at / piece % 50 == 0) parts.Stats();
      }
      EXPECT_EQ(SessionReportText("x", parts.Stats()), expected)
          << path.filename() << " in pieces of " << piece;
    }
  }
}

// The recorded corpus against its golden reports (scripts/update_summaries.sh writes them).
TEST(SessionStats, CorpusMatchesGoldenReports) {
  for (const auto& path : test::CorpusFiles()) {
    SCOPED_TRACE(path.string());
    auto bytes = test::ReadBytes(path);
    // As the load command reads a recording: up to its first 0x1A.
    bytes.erase(std::find(bytes.begin(), bytes.end(), uint8_t{0x1A}), bytes.end());
    SessionStatsBuilder builder;
    builder.AddBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    ReceiverPassportBuilder passport;
    passport.AddBytes(bytes);
    passport.Finish();
    auto golden = path;
    golden.replace_extension(".report");
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << "no golden file " << golden;
    const std::string expected{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(SessionReportText(path.filename().string(), builder.Stats()) +
                  PassportReportText(passport.Passport(), 9600),
              expected);
  }
}

TEST(SessionVerdict, GradesByTheStrongestSignalsAndThe3dShare) {
  struct Case {
    double duration;
    uint64_t epochs, fix3d;
    std::optional<double> cnr;
    VerdictGrade grade;
  };
  const std::vector<Case> cases = {
      {3600, 3600, 3600, 44, VerdictGrade::Good},
      {3600, 3600, 3600, 36, VerdictGrade::Good},
      {3600, 3600, 3600, 35.9, VerdictGrade::Fair},
      {3600, 3600, 3400, 44, VerdictGrade::Fair},  // 94.4 % in 3D
      {3600, 3600, 2800, 44, VerdictGrade::Poor},  // 77.8 %
      {3600, 3600, 3600, 26, VerdictGrade::Poor},
      {3600, 3600, 3600, std::nullopt, VerdictGrade::NoSignals},
      {299, 300, 300, 44, VerdictGrade::TooShort},
  };
  for (const Case& c : cases) {
    SessionStats s;
    s.durationS = c.duration;
    s.epochs = c.epochs;
    s.fixEpochs = c.epochs;
    s.fix3dEpochs = c.fix3d;
    s.fixMode.Add(0, 3);
    if (c.cnr) s.strongestFour.Add(0, *c.cnr);
    const SessionVerdict v = JudgeSession(s);
    EXPECT_EQ(v.grade, c.grade) << v.text;
    EXPECT_FALSE(v.text.empty());
  }
}

TEST(CoarseningSeries, KeepsItsBucketsAsTheSessionGrows) {
  CoarseningSeries series(8, 1.0);
  for (int t = 0; t < 100; ++t) series.Add(t, t % 10);
  // 100 s in at most 8 buckets: 16 s each.
  EXPECT_DOUBLE_EQ(series.WidthS(), 16);
  ASSERT_EQ(series.Buckets().size(), 7u);
  uint64_t count = 0;
  double sum = 0;
  for (const SeriesBucket& b : series.Buckets()) {
    count += b.count;
    sum += b.sum;
  }
  // A whole bucket saw every value from 0 to 9; the last one, 96 to 99 s, only 6 to 9.
  EXPECT_EQ(series.Buckets().front().min, 0);
  EXPECT_EQ(series.Buckets().front().max, 9);
  EXPECT_EQ(series.Buckets().back().min, 6);
  EXPECT_EQ(count, 100u);
  EXPECT_DOUBLE_EQ(sum, 450);
  EXPECT_EQ(series.Buckets().back().last, 9);
  // A time no session reaches is refused rather than folding everything into one bucket.
  series.Add(1e12, 1);
  EXPECT_DOUBLE_EQ(series.WidthS(), 16);
}

TEST(SessionReport, JsonStringsAreAlwaysValid) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plain.gps", "\"plain.gps\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line\nbreak\x1b[2J", "\"line\\u000abreak\\u001b[2J\""},
      {"\xd0\xbf\xd1\x83\xd1\x82\xd1\x8c", "\"\xd0\xbf\xd1\x83\xd1\x82\xd1\x8c\""},
      {"n\xe9.gps", "\"n\\ufffd.gps\""},
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},  // a surrogate is no UTF-8
  };
  for (const auto& [text, json] : cases) EXPECT_EQ(JsonString(text), json);
}

}  // namespace
}  // namespace gps
