// SPDX-License-Identifier: BSD-2-Clause
#include "core/sky_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "corpus.h"
#include "nmea_lines.h"
#include "sentence_walk.h"

namespace gps {
namespace {

using test::WithChecksum;
using Lines = std::vector<std::string>;

SkyView ViewOf(const Lines& lines) {
  SkyViewBuilder builder;
  test::Feed(builder, lines);
  return builder.View();
}

// "G5 30/90 snr 44 used" for each satellite, in the view's order.
std::vector<std::string> Describe(const SkyView& view) {
  std::vector<std::string> out;
  for (const SkySatellite& s : view.satellites) {
    std::string d = std::string(1, SystemLetter(s.system)) + std::to_string(s.prn);
    d += " " + (s.elevation ? std::to_string(*s.elevation) : "-") + "/" +
         (s.azimuth ? std::to_string(*s.azimuth) : "-");
    d += " snr " + (s.snr ? std::to_string(*s.snr) : "-");
    if (s.used) d += " used";
    out.push_back(d);
  }
  return out;
}

const Lines kGroupA = {
    WithChecksum("GPGSV,2,1,05,05,30,090,44,12,90,000,40,17,00,270,,24,45,180,35"),
    WithChecksum("GPGSV,2,2,05,29,10,360,20"),
};
const std::string kGsaA = WithChecksum("GPGSA,A,3,05,12,29,,,,,,,,,,1.8,1.0,1.5");
const std::vector<std::string> kDescribedA = {"G5 30/90 snr 44 used", "G12 90/0 snr 40 used",
                                              "G17 0/270 snr -", "G24 45/180 snr 35",
                                              "G29 10/0 snr 20 used"};

TEST(SkyView, GroupAndFixSatellites) {
  Lines lines = kGroupA;
  lines.push_back(kGsaA);
  const SkyView view = ViewOf(lines);
  EXPECT_EQ(Describe(view), kDescribedA);
  ASSERT_EQ(view.systems.size(), 1u);
  EXPECT_EQ(view.systems[0].system, GnssSystem::Gps);
  EXPECT_EQ(view.systems[0].inView, 5);
  EXPECT_EQ(view.systems[0].used, 3);
}

TEST(SkyView, SentencesInAnyOrderGiveTheSameView) {
  const std::string gga = WithChecksum("GPGGA,120000,4807.038,N,01131.000,E,1,03,1.0,545.4,M,,,,");
  const std::vector<Lines> orders = {
      {kGroupA[0], kGroupA[1], kGsaA, gga},
      {kGsaA, kGroupA[0], kGroupA[1], gga},
      {gga, kGroupA[0], kGsaA, kGroupA[1]},
      {kGroupA[0], gga, kGroupA[1], kGsaA},
  };
  for (const Lines& lines : orders) EXPECT_EQ(Describe(ViewOf(lines)), kDescribedA);
}

TEST(SkyView, GroupCutOffShowsWhatCame) {
  const std::string cutFirst =
      WithChecksum("GPGSV,2,1,06,07,50,045,41,08,20,300,33,10,10,010,20,11,11,011,21");
  const std::string nextFirst = WithChecksum("GPGSV,1,1,01,09,60,120,45");
  struct Case {
    Lines tail;                           // after group A and its GSA
    std::vector<std::string> satellites;  // numbers shown
    std::vector<PartialGroup> partial;
  };
  const std::vector<std::string> a = {"G5", "G12", "G17", "G24", "G29"};
  const Case cases[] = {
      {{cutFirst}, a, {}},                      // cut at the end: the group may still be arriving
      {{cutFirst, nextFirst}, {"G9"}, {}},      // cut, then a whole one
      {{kGroupA[1]}, {"G29"}, {{"GP", 1, 2}}},  // a tail without its head
      {{kGroupA[0], kGroupA[0], kGroupA[1]}, a, {}},
      // A group of six satellites cut, then the tail of one of five.
      {{cutFirst, kGroupA[1]}, {"G29"}, {{"GP", 1, 2}}},
  };
  for (const Case& c : cases) {
    Lines lines = kGroupA;
    lines.push_back(kGsaA);
    lines.insert(lines.end(), c.tail.begin(), c.tail.end());
    const SkyView view = ViewOf(lines);
    std::vector<std::string> shown;
    for (const SkySatellite& s : view.satellites) {
      shown.push_back(std::string(1, SystemLetter(s.system)) + std::to_string(s.prn));
    }
    EXPECT_EQ(shown, c.satellites) << c.tail.back();
    EXPECT_EQ(view.partial, c.partial) << c.tail.back();
  }
}

// Two recordings loaded one after the other, each with its own kind of GSA: only the latest
// epoch's sets count as used.
TEST(SkyView, UsedMeansUsedInTheLatestEpoch) {
  const Lines first = {
      WithChecksum("GPGGA,100000,4807.038,N,01131.000,E,1,03,1.0,545.4,M,,,,"),
      kGroupA[0],
      kGroupA[1],
      kGsaA,
  };
  const std::string laterGga =
      WithChecksum("GNGGA,120000,4807.038,N,01131.000,E,1,03,1.0,545.4,M,,,,");
  struct Case {
    Lines after;
    std::vector<std::string> described;
  };
  const Case cases[] = {
      {{}, kDescribedA},
      // NMEA 4.10 sets, one per system, name GPS 17 and 24 and a GLONASS satellite.
      {{laterGga, WithChecksum("GNGSA,A,3,17,24,,,,,,,,,,,1.8,1.0,1.5,1"),
        WithChecksum("GNGSA,A,3,70,,,,,,,,,,,,1.8,1.0,1.5,2")},
       {"G5 30/90 snr 44", "G12 90/0 snr 40", "G17 0/270 snr - used", "G24 45/180 snr 35 used",
        "G29 10/0 snr 20"}},
      // The epoch before the latest had no GSA: nothing is known as used.
      {{laterGga, WithChecksum("GNGGA,120001,4807.038,N,01131.000,E,1,03,1.0,545.4,M,,,,")},
       {"G5 30/90 snr 44", "G12 90/0 snr 40", "G17 0/270 snr -", "G24 45/180 snr 35",
        "G29 10/0 snr 20"}},
      // The latest epoch's GSA has not come yet: the one before stays.
      {{laterGga}, kDescribedA},
      // One epoch's times to two precisions are one time: its GSA still to come.
      {{WithChecksum("GPGLL,4807.038,N,01131.000,E,120000.523,A"),
        WithChecksum("GPGGA,120000.52,4807.038,N,01131.000,E,1,03,1.0,545.4,M,,,,")},
       kDescribedA},
  };
  for (const Case& c : cases) {
    Lines lines = first;
    lines.insert(lines.end(), c.after.begin(), c.after.end());
    const SkyView view = ViewOf(lines);
    EXPECT_EQ(Describe(view), c.described) << lines.back();
  }
}

TEST(SkyView, TheLatestEpochsFix) {
  SkyViewBuilder builder;
  test::Feed(builder, Lines{
                          WithChecksum("GPGGA,093802,5213.1439,N,02100.6511,E,2,10,0.9,137.2,M,"
                                       "36.2,M,,"),
                          WithChecksum("GPGSA,A,3,03,06,15,16,18,19,21,22,,27,29,,1.6,0.9,1.3"),
                      });
  EpochFix fix = builder.Epoch();
  EXPECT_EQ(fix.timeOfDayMs, (9 * 3600 + 38 * 60 + 2) * 1000);
  EXPECT_EQ(fix.mode, 3);
  EXPECT_EQ(fix.quality, 2);
  EXPECT_DOUBLE_EQ(*fix.latitude, 52 + 13.1439 / 60);
  EXPECT_DOUBLE_EQ(*fix.longitude, 21 + 0.6511 / 60);
  EXPECT_EQ(fix.altitude, 137.2);
  EXPECT_EQ(fix.pdop, 1.6);
  EXPECT_EQ(fix.hdop, 0.9);
  EXPECT_EQ(fix.vdop, 1.3);
  // The fix is lost: no position, no DOP the receiver does not know.
  test::Feed(builder, Lines{
                          WithChecksum("GPRMC,093803.5,V,,,,,,,160305,,"),
                          WithChecksum("GPGGA,093803.5,,,,,0,00,,,M,,M,,"),
                          WithChecksum("GPGSA,A,1,,,,,,,,,,,,,99.9,99.9,99.9"),
                      });
  fix = builder.Epoch();
  EXPECT_EQ(fix.timeOfDayMs, (9 * 3600 + 38 * 60 + 3) * 1000 + 500);
  EXPECT_EQ(fix.mode, 1);
  EXPECT_EQ(fix.quality, 0);
  EXPECT_FALSE(fix.latitude);
  EXPECT_FALSE(fix.altitude);
  EXPECT_FALSE(fix.pdop);
  // An RMC alone tells the position; an epoch without GSA tells no mode.
  test::Feed(builder, Lines{WithChecksum("GPRMC,093804,A,5213.1439,S,02100.6511,W,,,160305,,")});
  test::Feed(builder, Lines{WithChecksum("GPRMC,093805,A,5213.1439,S,02100.6511,W,,,160305,,")});
  fix = builder.Epoch();
  EXPECT_FALSE(fix.mode);
  EXPECT_FALSE(fix.quality);
  EXPECT_DOUBLE_EQ(*fix.latitude, -(52 + 13.1439 / 60));
}

TEST(SkyView, BadChecksumsAndBrokenFieldsAreLeftOut) {
  Lines lines = kGroupA;
  lines.push_back(kGsaA);
  lines.push_back("$GPGSV,1,1,01,09,60,120,45*00");  // wrong checksum
  lines.push_back(WithChecksum("GPGSV,1,x,01,09,60,120,45"));
  lines.push_back(WithChecksum("GPGSV,0,0,01,09,60,120,45"));
  lines.push_back(WithChecksum("GPGSV,1,2,01,09,60,120,45"));
  lines.push_back(WithChecksum("GPGSV"));
  EXPECT_EQ(Describe(ViewOf(lines)), kDescribedA);
}

TEST(SkyView, SystemsByTalkerNumberAndIdentifier) {
  const Lines lines = {
      WithChecksum("GPGSV,1,1,02,05,30,090,44,40,30,200,38"),  // GPS and an SBAS satellite
      WithChecksum("GLGSV,1,1,01,70,20,045,30"),
      WithChecksum("BDGSV,1,1,01,214,34,246,25"),
      WithChecksum("GNGSV,1,1,02,195,40,010,33,305,15,100,29"),  // QZSS and Galileo
      WithChecksum("GNGSA,A,3,05,40,,,,,,,,,,,2.0,1.0,1.7"),
      WithChecksum("GNGSA,A,3,70,,,,,,,,,,,,2.0,1.0,1.7"),  // same run: GLONASS added
      WithChecksum("BDGSA,A,3,214,,,,,,,,,,,,2.0,1.0,1.7"),
      WithChecksum("GNGSA,A,3,05,,,,,,,,,,,,2.0,1.0,1.7,3"),  // Galileo 5 by identifier
  };
  const SkyView view = ViewOf(lines);
  EXPECT_EQ(Describe(view),
            (std::vector<std::string>{"G5 30/90 snr 44 used", "S40 30/200 snr 38 used",
                                      "R70 20/45 snr 30 used", "E305 15/100 snr 29",
                                      "C214 34/246 snr 25 used", "J195 40/10 snr 33"}));
  std::vector<std::string> counts;
  for (const SystemCount& c : view.systems) {
    counts.push_back(std::string(1, SystemLetter(c.system)) + " " + std::to_string(c.inView) + "/" +
                     std::to_string(c.used));
  }
  // Galileo 5 is used yet not in view.
  EXPECT_EQ(counts,
            (std::vector<std::string>{"G 1/1", "S 1/1", "R 1/1", "E 1/1", "C 1/1", "J 1/0"}));
}

TEST(SkyView, EachRunOfCombinedGsaReplacesTheLast) {
  const Lines lines = {
      WithChecksum("GPGSV,1,1,02,05,30,090,44,07,30,200,38"),
      WithChecksum("GLGSV,1,1,01,70,20,045,30"),
      WithChecksum("GNGSA,A,3,05,07,,,,,,,,,,,2.0,1.0,1.7"),
      WithChecksum("GNGSA,A,3,70,,,,,,,,,,,,2.0,1.0,1.7"),
      WithChecksum("GPGGA,120001,4807.038,N,01131.000,E,1,03,1.0,545.4,M,,,,"),
      WithChecksum("GNGSA,A,3,07,,,,,,,,,,,,2.0,1.0,1.7"),
      WithChecksum("GNGSA,A,3,,,,,,,,,,,,,2.0,1.0,1.7"),
  };
  EXPECT_EQ(
      Describe(ViewOf(lines)),
      (std::vector<std::string>{"G5 30/90 snr 44", "G7 30/200 snr 38 used", "R70 20/45 snr 30"}));
  // A GSA without a fix names no satellite as used, whatever numbers it lists.
  Lines noFix = lines;
  noFix.push_back(WithChecksum("GPGGA,120002,,,,,0,00,,,M,,M,,"));
  noFix.push_back(WithChecksum("GNGSA,A,1,05,07,,,,,,,,,,,99.0,99.0,99.0"));
  EXPECT_EQ(Describe(ViewOf(noFix)),
            (std::vector<std::string>{"G5 30/90 snr 44", "G7 30/200 snr 38", "R70 20/45 snr 30"}));
}

TEST(SkyView, OneSatelliteOnTwoSignalsIsShownOnceWithItsStrongerSignal) {
  const Lines lines = {
      WithChecksum("GAGSV,1,1,01,11,40,120,31,1"),
      WithChecksum("GAGSV,1,1,01,11,40,120,38,7"),
  };
  EXPECT_EQ(Describe(ViewOf(lines)), (std::vector<std::string>{"E11 40/120 snr 38"}));
}

TEST(SkyView, NothingInViewIsEmpty) {
  EXPECT_TRUE(ViewOf({}).Empty());
  EXPECT_TRUE(ViewOf({WithChecksum("GPGGA,120000,,,,,0,00,,,,,,,")}).Empty());
}

TEST(SkyView, Recordings) {
  struct Case {
    const char* file;
    std::vector<std::string> systems;  // letter, in view, used
  };
  const Case cases[] = {
      // The last GN GSA run names five GPS satellites; QZSS has a talker of its own.
      {"sl869.gps", {"G 10/5", "R 8/0", "J 1/0"}},
      // The GP GSV group lists an SBAS (51) and a QZSS (193) satellite among 13.
      {"skytraq-dgps.gps", {"G 11/8", "S 1/0", "C 3/1", "J 1/0"}},
      // Message 1 of 3 lost: the eight satellites of messages 2 and 3 (44 is SBAS); ten used.
      {"garmin17n.gps", {"G 7/10", "S 1/0"}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = test::ReadBytes(test::CorpusDir() / c.file);
    SkyViewBuilder builder;
    test::ForEachSentence(bytes, [&](const nmea::SentenceSpan& span) {
      if (auto s = nmea::ParseSentence(span.text)) builder.Add(*s);
      return true;
    });
    std::vector<std::string> counts;
    for (const SystemCount& s : builder.View().systems) {
      counts.push_back(std::string(1, SystemLetter(s.system)) + " " + std::to_string(s.inView) +
                       "/" + std::to_string(s.used));
    }
    EXPECT_EQ(counts, c.systems) << c.file;
  }
}

}  // namespace
}  // namespace gps
