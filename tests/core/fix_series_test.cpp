// SPDX-License-Identifier: BSD-2-Clause
#include "core/fix_series.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/axis_ticks.h"

namespace gps {
namespace {

using Runs = std::vector<std::pair<std::size_t, std::size_t>>;

std::vector<FixSample> AtSeconds(const std::vector<double>& seconds) {
  std::vector<FixSample> fixes;
  for (double s : seconds) {
    fixes.push_back({static_cast<int64_t>(s * 1000), {}, 1, {}, {}, {}, 0});
  }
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

TEST(Stretches, RunsAndStretchesSplitWhereTimeJumps) {
  std::vector<FixSample> fixes = AtSeconds({10, 11, 400, 401, 5, 6});
  fixes[2].stretch = fixes[3].stretch = 1;
  fixes[4].stretch = fixes[5].stretch = 2;
  EXPECT_EQ(Stretches(fixes), (Runs{{0, 2}, {2, 4}, {4, 6}}));
  EXPECT_EQ(RunsWithoutGap(fixes), (Runs{{0, 2}, {2, 4}, {4, 6}}));
  // A new stretch one step on, as after a receiver's reset, still breaks the line.
  fixes = AtSeconds({10, 11, 12, 13});
  fixes[2].stretch = fixes[3].stretch = 1;
  EXPECT_EQ(RunsWithoutGap(fixes), (Runs{{0, 2}, {2, 4}}));
  EXPECT_EQ(Stretches({}), Runs{});
}

TEST(SeriesOf, TimesRunOnOverMidnight) {
  FixTrack track;
  track.skipped = 2;
  Fix late;
  late.latitude = 48.1;
  late.longitude = -11.5;
  late.timeOfDayMs = 86'399'000;
  late.quality = 2;
  late.satellites = 8;
  late.hdop = 0.9;
  late.altitude = 545.4;
  Fix early = late;
  early.timeOfDayMs = 1'000;
  early.midnightsBefore = 1;
  Fix reset = early;  // a receiver reset: time of its own
  reset.stretch = 1;
  track.fixes = {late, early, reset};
  const FixSeries series = SeriesOf(track);
  EXPECT_EQ(series.withoutPosition, 2);
  ASSERT_EQ(series.fixes.size(), 3u);
  EXPECT_EQ(series.fixes[1].stretch, 0);
  EXPECT_EQ(series.fixes[2].stretch, 1);
  EXPECT_EQ(series.fixes[0].timeMs, 86'399'000);
  EXPECT_EQ(series.fixes[1].timeMs, 86'401'000);
  EXPECT_EQ(series.fixes[0].position.latitude, 48.1);
  EXPECT_EQ(series.fixes[0].position.longitude, -11.5);
  EXPECT_EQ(series.fixes[0].quality, 2);
  EXPECT_EQ(series.fixes[0].satellites, 8);
  EXPECT_EQ(series.fixes[0].hdop, 0.9);
  EXPECT_EQ(series.fixes[0].altitude, 545.4);
  EXPECT_EQ(QualitySlot(std::nullopt), kQualityNotGiven);
  EXPECT_EQ(QualitySlot(4), 4);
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
