#include "fix_series.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "axis_ticks.h"
#include "gga_fix_reader.h"
#include "nmea_lines.h"

namespace gps {
namespace {

using test::WithChecksum;
using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

std::vector<FixSample> AtSeconds(const std::vector<double>& seconds) {
  std::vector<FixSample> fixes;
  for (double s : seconds) fixes.push_back({static_cast<int64_t>(s * 1000), {}, 1, {}, {}, {}});
  return fixes;
}

TEST(RunsWithoutGap, SplitWhereTheReceiverSentNoFix) {
  const std::pair<std::vector<double>, Runs> cases[] = {
      {{}, {}},
      {{5}, {{0, 1}}},
      {{0, 1, 2, 3}, {{0, 4}}},
      {{0, 1, 2, 5, 6, 7}, {{0, 3}, {3, 6}}},      // 3 s without a fix at 1 Hz
      {{0, 1, 2, 3.4, 4.4}, {{0, 5}}},             // 1.4 s: within 1.5 steps
      {{0, 5, 10, 15, 40, 45}, {{0, 4}, {4, 6}}},  // a fix every 5 s
      {{10, 11, 3, 4}, {{0, 2}, {2, 4}}},          // back in time
  };
  for (const auto& [seconds, runs] : cases) EXPECT_EQ(RunsWithoutGap(AtSeconds(seconds)), runs);
}

TEST(GgaFixReader, FixesAndFixesWithoutPosition) {
  const std::vector<std::string> lines = {
      WithChecksum("GPGGA,235959,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
      WithChecksum("GPGGA,000000,4807.038,S,01131.000,W,2,07,1.5,,M,46.9,M,,"),  // next day
      WithChecksum("GPGGA,000001,,,,,0,00,,,M,,M,,"),
      WithChecksum("GPGGA,000002,4807.038,N,01131.000,E,0,00,,,M,,M,,"),
      "$GPGGA,000003,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*00",  // bad checksum
      WithChecksum("GPRMC,000004,A,4807.038,N,01131.000,E,0.0,0.0,010124,,"),
  };
  GgaFixReader reader;
  test::Feed(reader, lines);
  const FixSeries& series = reader.Series();
  ASSERT_EQ(series.fixes.size(), 2u);
  EXPECT_EQ(series.withoutPosition, 2);
  const FixSample& first = series.fixes[0];
  EXPECT_EQ(first.timeMs, 86'399'000);
  EXPECT_NEAR(first.position.latitude, 48 + 7.038 / 60, 1e-12);
  EXPECT_NEAR(first.position.longitude, 11 + 31.0 / 60, 1e-12);
  EXPECT_EQ(first.quality, 1);
  EXPECT_EQ(first.satellites, 8);
  EXPECT_EQ(first.hdop, 0.9);
  EXPECT_EQ(first.altitude, 545.4);
  const FixSample& second = series.fixes[1];
  EXPECT_EQ(second.timeMs, 86'400'000);
  EXPECT_LT(second.position.latitude, 0);
  EXPECT_LT(second.position.longitude, 0);
  EXPECT_EQ(second.quality, 2);
  EXPECT_FALSE(second.altitude);
}

TEST(AxisTicks, NiceMarks) {
  struct Case {
    double lo, hi;
    int maxMarks;
    double low, high, step;
  };
  const Case cases[] = {
      {0, 10, 6, 0, 10, 2},        {0.3, 9.2, 11, 0, 10, 1}, {-3.2, 4.1, 5, -5, 5, 5},
      {540, 562, 5, 540, 570, 10}, {7, 7, 5, 6, 8, 0.5},     {0, 0.7, 8, 0, 0.7, 0.1},
  };
  for (const Case& c : cases) {
    const AxisTicks t = NiceTicks(c.lo, c.hi, c.maxMarks);
    EXPECT_NEAR(t.low, c.low, 1e-9) << c.lo << " " << c.hi;
    EXPECT_NEAR(t.high, c.high, 1e-9) << c.lo << " " << c.hi;
    EXPECT_NEAR(t.step, c.step, 1e-9) << c.lo << " " << c.hi;
    EXPECT_LE(static_cast<int>(t.marks.size()), c.maxMarks);
  }
  const AxisTicks time = TimeTicks(100, 1000, 6);
  EXPECT_EQ(time.step, 300);
  EXPECT_EQ(time.marks, (std::vector<double>{0, 300, 600, 900, 1200}));
  const std::pair<double, double> lengths[] = {{7.3, 5}, {19, 10}, {0.3, 0.2}, {100, 100}, {0, 0}};
  for (auto [limit, length] : lengths) EXPECT_NEAR(NiceLengthBelow(limit), length, 1e-12);
}

}  // namespace
}  // namespace gps
