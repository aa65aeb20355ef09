// SPDX-License-Identifier: BSD-2-Clause
#include "core/receiver_passport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/nmea_sentence.h"
#include "corpus.h"

namespace gps {
namespace {

// Builds NMEA text in memory and checks what a passport says about it. The made-up capture goes
// through PassportOf in one call and through ReceiverPassportBuilder in small pieces, and both
// must agree. Two corpus recordings and a lone GGA then show how the reported version follows the
// fields a receiver sends.
std::string Line(const std::string& body) {
  uint8_t sum = 0;
  for (const char c : body) sum ^= static_cast<uint8_t>(c);
  return "$" + body + "*" + nmea::HexByte(sum) + "\r\n";
}

std::span<const uint8_t> Bytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Ten seconds of a 4.10 receiver at 2 Hz: GGA and RMC every half second, GSA and GSV once a
// second.
std::string TwoHertz() {
  // Twenty half-second steps give 20 GGA and 20 RMC; ten of them fall on a whole second and add
  // GSA and two GSV, so 40 + 30 = 70 sentences. The last time is 120009.50. The counts and rates
  // asserted below depend on these numbers.
  std::string out;
  for (int tenth = 0; tenth < 100; tenth += 5) {
    char time[32];  // room for any two ints: -Wformat-truncation checks it at -O1
    std::snprintf(time, sizeof time, "1200%02d.%d0", tenth / 10, tenth % 10);
    out += Line(std::string("GPGGA,") + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
    out += Line(std::string("GPRMC,") + time + ",A,4807.038,N,01131.000,E,0.0,0.0,170524,,,A,V");
    if (tenth % 10 == 0) {
      // The last field of these three sentences is what marks version 4.10: field 18 of GSA is the
      // system ID, and the GSV ones end in a signal ID.
      out += Line("GNGSA,A,3,01,02,65,,,,,,,,,,1.8,0.9,1.5,1");
      out += Line("GPGSV,1,1,02,01,40,083,46,02,17,308,41,1");
      out += Line("GLGSV,1,1,01,65,40,083,46,1");
    }
  }
  return out;
}

TEST(ReceiverPassport, RatesVersionSignsAndLineLoad) {
  const std::string capture = TwoHertz();
  const ReceiverPassport p = PassportOf(Bytes(capture));
  EXPECT_EQ(p.bytes, capture.size());
  EXPECT_EQ(p.sentences, 70u);
  ASSERT_TRUE(p.updateHz);
  EXPECT_DOUBLE_EQ(*p.updateHz, 2.0);
  ASSERT_TRUE(p.seconds);
  EXPECT_DOUBLE_EQ(*p.seconds, 10.0);  // 9.5 s from the first to the last, and one step
  const std::vector<std::pair<std::string, uint64_t>> talkers = {
      {"GL", 10}, {"GN", 10}, {"GP", 50}};
  EXPECT_EQ(p.talkers, talkers);
  const std::vector<GnssSystem> systems = {GnssSystem::Gps, GnssSystem::Glonass};
  EXPECT_EQ(p.systems, systems);
  // Kinds come in address order, GLGSV, GNGSA, GPGGA, GPGSV, GPRMC, which is why GPGGA is looked
  // up at index 2.
  ASSERT_EQ(p.kinds.size(), 5u);
  EXPECT_EQ(p.kinds[0].address, "GLGSV");
  EXPECT_DOUBLE_EQ(p.kinds[0].hz, 1.0);
  EXPECT_EQ(p.kinds[2].address, "GPGGA");
  EXPECT_EQ(p.kinds[2].count, 20u);
  EXPECT_DOUBLE_EQ(p.kinds[2].hz, 2.0);
  EXPECT_EQ(p.VersionAtLeast(), "4.10");
  const std::vector<std::pair<std::string, std::string>> signalIds = {{"GL", "1"}, {"GP", "1"}};
  EXPECT_EQ(p.signalIds, signalIds);
  ASSERT_EQ(p.versionSigns.size(), 5u);  // RMC twice, GSA, and the GSV of each talker
  EXPECT_EQ(p.versionSigns[0], (VersionSign{"GPRMC", "mode indicator (field 12)", "2.3"}));
  ASSERT_TRUE(p.LineLoad(9600));
  // Bytes per second times ten bits per byte on the line, as a share of the baud rate.
  EXPECT_DOUBLE_EQ(*p.LineLoad(9600), static_cast<double>(capture.size()) / 10.0 * 10 / 9600);

  const std::string text = p.Text(9600);
  for (const char* line :
       {"kind GPGGA count 20 hz 2.00\n", "update_hz 2.00\n", "nmea_version_at_least 4.10\n",
        "talker GP sentences 50\n", "version_sign GNGSA system ID (field 18) since 4.10\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << text;
  }
}

TEST(ReceiverPassport, PiecesGiveTheWhole) {
  const std::string capture = TwoHertz();
  ReceiverPassportBuilder builder;
  for (std::size_t at = 0; at < capture.size(); at += 7) {
    // The last piece is cut to what is left, since subspan must not reach past the end. Seven
    // bytes is shorter than any sentence here, so each one arrives split.
    builder.AddBytes(Bytes(capture).subspan(at, std::min<std::size_t>(7, capture.size() - at)));
  }
  builder.Finish();
  EXPECT_EQ(builder.Passport().Text(4800), PassportOf(Bytes(capture)).Text(4800));
}

TEST(ReceiverPassport, OlderReceiversShowOlderSigns) {
  const auto garmin = test::ReadBytes(test::CorpusDir() / "garmin17n.gps");
  EXPECT_EQ(PassportOf(garmin).VersionAtLeast(), "2.3");
  const auto navika = test::ReadBytes(test::CorpusDir() / "navika-100-fix.gps");
  EXPECT_EQ(PassportOf(navika).VersionAtLeast(), "4.10");
  const std::string old = Line("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  const ReceiverPassport p = PassportOf(Bytes(old));
  EXPECT_EQ(p.VersionAtLeast(), "");
  // A rate needs a step between two times, and one sentence has only one.
  EXPECT_FALSE(p.updateHz);
}

}  // namespace
}  // namespace gps
