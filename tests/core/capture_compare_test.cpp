// SPDX-License-Identifier: BSD-2-Clause
#include "core/capture_compare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/nmea_sentence.h"
#include "core/nmea_values.h"
#include "corpus.h"

namespace gps {
namespace {

std::vector<CompareEpoch> EpochsOf(std::string_view capture) {
  CompareEpochReader reader;
  // In two pieces, cut inside a sentence.
  reader.AddBytes(capture.substr(0, capture.size() / 2));
  reader.AddBytes(capture.substr(capture.size() / 2));
  return reader.Finish();
}

// Every sentence of capture rewritten field by field by change (fields[0] is the address),
// with its checksum made anew.
std::string Rewritten(std::string_view capture,
                      const std::function<void(std::vector<std::string>&)>& change) {
  std::string out;
  std::size_t at = 0;
  while (at < capture.size()) {
    std::size_t end = capture.find('\n', at);
    end = end == std::string_view::npos ? capture.size() : end + 1;
    std::string_view line = capture.substr(at, end - at);
    at = end;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    const auto s = nmea::ParseSentence(line);
    if (!s) {
      out += std::string(line) + "\r\n";
      continue;
    }
    std::vector<std::string> fields(s->fields.begin(), s->fields.end());
    change(fields);
    std::string body;
    for (std::size_t i = 0; i < fields.size(); ++i) body += (i == 0 ? "" : ",") + fields[i];
    uint8_t sum = 0;
    for (const char c : body) sum ^= static_cast<uint8_t>(c);
    out += "$" + body + "*" + nmea::HexByte(sum) + "\r\n";
  }
  return out;
}

std::string Recording() {
  const auto bytes = test::ReadBytes(test::CorpusDir() / "navika-100-fix.gps");
  return {bytes.begin(), bytes.end()};
}

TEST(CaptureCompare, RaisedSignalsDifferByExactlyTheRise) {
  const std::string a = Recording();
  const std::string b = Rewritten(a, [](std::vector<std::string>& f) {
    if (f[0].size() != 5 || f[0].substr(2) != "GSV") return;
    // Satellites from field 4 on, four fields each; C/N0 the fourth.
    for (std::size_t n = 7; n < f.size(); n += 4) {
      if (!f[n].empty()) f[n] = std::to_string(std::stoi(f[n]) + 3);
    }
  });
  const CaptureComparison c = CompareCaptures(EpochsOf(a), EpochsOf(b));
  EXPECT_EQ(c.commonEpochs, 20u);
  ASSERT_FALSE(c.common.empty());
  for (const SatelliteComparison& s : c.common) {
    SCOPED_TRACE(s.id);
    EXPECT_EQ(s.meanDifferenceDb, -3.0);
    ASSERT_EQ(s.difference.size(), s.epochs);
    for (const auto& [t, d] : s.difference) EXPECT_EQ(d, -3.0);
  }
  EXPECT_TRUE(c.onlyA.empty());
  EXPECT_TRUE(c.onlyB.empty());
  EXPECT_EQ(c.positionDifferenceMeanM, 0.0);
}

TEST(CaptureCompare, ACopyTenMetresNorthIsTenMetresAway) {
  const std::string a = Recording();
  const double shiftDegrees = 10.0 / kMeanEarthRadiusM * 180.0 / std::numbers::pi;
  const std::string b = Rewritten(a, [&](std::vector<std::string>& f) {
    const std::string type = f[0].substr(2);
    const std::size_t field = type == "GGA" ? 2 : type == "RMC" ? 3 : 0;
    if (field == 0 || f[field].empty()) return;
    const double degrees = *nmea::ParseLatitude(f[field], f[field + 1]) + shiftDegrees;
    const double whole = std::floor(degrees);
    char text[32];
    std::snprintf(text, sizeof text, "%02d%011.8f", static_cast<int>(whole),
                  (degrees - whole) * 60);
    f[field] = text;
  });
  const CaptureComparison c = CompareCaptures(EpochsOf(a), EpochsOf(b));
  EXPECT_EQ(c.positionEpochs, 20u);
  ASSERT_TRUE(c.positionDifferenceMeanM);
  EXPECT_NEAR(*c.positionDifferenceMeanM, 10.0, 1e-3);
  EXPECT_NEAR(c.meanNorthM, -10.0, 1e-3);  // A less B: A lies to the south
  EXPECT_NEAR(c.meanEastM, 0.0, 1e-6);
  for (const SatelliteComparison& s : c.common) EXPECT_EQ(s.meanDifferenceDb, 0.0) << s.id;
}

std::string Second(int second, const std::string& satellites, int count) {
  char time[16];
  std::snprintf(time, sizeof time, "1200%02d.00", second);
  std::string gga =
      std::string("GPGGA,") + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
  std::string gsv = "GPGSV,1,1," + std::to_string(count) + "," + satellites;
  std::string out;
  for (const std::string& body : {gga, gsv}) {
    uint8_t sum = 0;
    for (const char c : body) sum ^= static_cast<uint8_t>(c);
    out += "$" + body + "*" + nmea::HexByte(sum) + "\r\n";
  }
  return out;
}

TEST(CaptureCompare, AlignsByUtcAndNamesSatellitesOnlyOneHears) {
  std::string a, b;
  for (int s = 0; s < 6; ++s) a += Second(s, "01,40,083,40,02,17,308,41,03,07,344,39", 3);
  // B starts two seconds later and hears 2, 3 and 4.
  for (int s = 2; s < 8; ++s) b += Second(s, "02,17,308,45,03,07,344,39,04,22,228,45", 3);
  const CaptureComparison c = CompareCaptures(EpochsOf(a), EpochsOf(b));
  EXPECT_EQ(c.a.epochs, 6u);
  EXPECT_EQ(c.b.epochs, 6u);
  EXPECT_EQ(c.commonEpochs, 4u);
  ASSERT_EQ(c.common.size(), 2u);
  EXPECT_EQ(c.common[0].id, "G2");
  EXPECT_EQ(c.common[0].epochs, 4u);
  EXPECT_EQ(c.common[0].meanDifferenceDb, -4.0);
  EXPECT_EQ(c.common[0].difference.front().first, (12 * 3600 + 2) * 1000);
  EXPECT_EQ(c.common[1].id, "G3");
  EXPECT_EQ(c.common[1].meanDifferenceDb, 0.0);
  EXPECT_EQ(c.onlyA, std::vector<std::string>{"G1"});
  EXPECT_EQ(c.onlyB, std::vector<std::string>{"G4"});
  EXPECT_EQ(c.a.ttffS, 0.0);
  EXPECT_EQ(c.a.AvailabilityPercent(), 100.0);

  const std::string json = ComparisonJson(c, "a.gps", "b.gps");
  for (const char* part :
       {"\"common\": [\n  {\"id\": \"G2\", \"epochs\": 4, \"mean_cnr_difference_db\": -4.00}",
        "\"only_a\": [\"G1\"]", "\"only_b\": [\"G4\"]", "\"position_difference_mean_m\": 0.000"}) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
  }
  const std::string text = ComparisonText(c, "a.gps", "b.gps");
  EXPECT_NE(text.find("\ncommon G2 epochs 4 mean_cnr_difference_db -4.0\n"), std::string::npos)
      << text;
}

}  // namespace
}  // namespace gps
