// SPDX-License-Identifier: BSD-2-Clause
#include "core/position_spread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/fix_series.h"
#include "core/fix_track.h"
#include "corpus.h"

namespace gps {
namespace {

// At the equator one degree is 110574.2727 m of latitude (the meridian radius a(1 − e²) =
// 6335439.327 m) and 111319.4908 m of longitude (the equatorial radius 6378137 m).
constexpr double kNorthPerDegree = 110574.2727;
constexpr double kEastPerDegree = 111319.4908;

std::vector<GeoPoint> AtEquator(const std::vector<LocalOffset>& metres) {
  std::vector<GeoPoint> points;
  for (const LocalOffset& m : metres) {
    points.push_back({m.north / kNorthPerDegree, m.east / kEastPerDegree});
  }
  return points;
}

TEST(PositionSpread, WorkedByHand) {
  struct Case {
    std::vector<LocalOffset> metres;
    GeoPoint mean;  // in metres east and north of 0°, 0°
    double cep50, cep95, drms2;
  };
  const Case cases[] = {
      // Distances 3, 3, 4, 4: CEP50 at rank 1.5 is 3.5, CEP95 at rank 2.85 is 4;
      // 2DRMS = 2·sqrt((9 + 9) / 4 + (16 + 16) / 4) = 2·sqrt(12.5).
      {{{3, 0}, {-3, 0}, {0, 4}, {0, -4}}, {0, 0}, 3.5, 4, 2 * std::sqrt(12.5)},
      // East 0, 1, 2, 3, 14: mean 4, distances 1, 2, 3, 4, 10: CEP50 3, CEP95 at rank 3.8 is
      // 4 + 0.8·6 = 8.8; 2DRMS = 2·sqrt((16 + 9 + 4 + 1 + 100) / 5) = 2·sqrt(26).
      {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {14, 0}}, {4, 0}, 3, 8.8, 2 * std::sqrt(26.0)},
      // One point: no spread at all.
      {{{5, -7}}, {5, -7}, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto spread = SpreadOf(AtEquator(c.metres));
    ASSERT_TRUE(spread);
    EXPECT_NEAR(spread->mean.longitude * kEastPerDegree, c.mean.latitude, 1e-6);
    EXPECT_NEAR(spread->mean.latitude * kNorthPerDegree, c.mean.longitude, 1e-6);
    EXPECT_NEAR(spread->cep50, c.cep50, 1e-6);
    EXPECT_NEAR(spread->cep95, c.cep95, 1e-6);
    EXPECT_NEAR(spread->drms2, c.drms2, 1e-6);
    ASSERT_EQ(spread->offsets.size(), c.metres.size());
    for (std::size_t i = 0; i < c.metres.size(); ++i) {
      EXPECT_NEAR(spread->offsets[i].east, c.metres[i].east - c.mean.latitude, 1e-6);
      EXPECT_NEAR(spread->offsets[i].north, c.metres[i].north - c.mean.longitude, 1e-6);
    }
  }
}

TEST(PositionSpread, NoPointsNoSpread) {
  EXPECT_FALSE(SpreadOf({}));
}

TEST(PositionSpread, AcrossTheDateLine) {
  const std::vector<GeoPoint> points = {{10, 179.9999}, {10, -179.9999}};
  const auto spread = SpreadOf(points);
  ASSERT_TRUE(spread);
  EXPECT_NEAR(std::abs(spread->mean.longitude), 180, 1e-9);
  // 0.0001° of longitude at 10° N: 111.3 m · 0.0001 · 1000 · cos 10° ≈ 10.97 m apart.
  EXPECT_NEAR(spread->offsets[1].east - spread->offsets[0].east, 21.93, 0.05);
  EXPECT_NEAR(spread->cep50, 10.97, 0.03);
}

TEST(PositionSpread, PercentileTable) {
  const std::vector<double> sorted = {1, 2, 3, 4, 10};
  const std::pair<double, double> cases[] = {{0, 1}, {0.5, 3}, {0.95, 8.8}, {1, 10}, {0.1, 1.4}};
  for (auto [p, value] : cases) EXPECT_NEAR(Percentile(sorted, p), value, 1e-12) << p;
  EXPECT_EQ(Percentile({}, 0.5), 0);
}

// A receiver standing still on a roof. The reference figures were worked out apart from this
// code, with great-circle distances on a sphere of radius 6371008.8 m, which differ from the
// ellipsoid's by well under 1 % at 51° N.
TEST(PositionSpread, ReceiverStandingStill) {
  const std::vector<uint8_t> bytes = test::ReadBytes(test::CorpusDir() / "telit-he910.gps");
  const FixSeries series = SeriesOf(
      BuildFixTrack(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  EXPECT_EQ(series.fixes.size(), 187u);
  EXPECT_EQ(series.withoutPosition, 37);
  const auto spread = SpreadOf(PositionsOf(series.fixes));
  ASSERT_TRUE(spread);
  EXPECT_NEAR(spread->mean.latitude, 50.84019787878785, 1e-12);
  EXPECT_NEAR(spread->mean.longitude, 4.347078190730845, 1e-12);
  EXPECT_NEAR(spread->cep50, 1.3777, 0.01 * 1.3777);
  EXPECT_NEAR(spread->cep95, 2.2674, 0.01 * 2.2674);
  EXPECT_NEAR(spread->drms2, 2.9577, 0.01 * 2.9577);
  EXPECT_NEAR(spread->farthest, 2.5916, 0.01 * 2.5916);
  // Whatever the interpolation, about half the fixes lie within CEP50 and 95 % within CEP95.
  int within50 = 0;
  int within95 = 0;
  for (const LocalOffset& o : spread->offsets) {
    within50 += std::hypot(o.east, o.north) <= spread->cep50 ? 1 : 0;
    within95 += std::hypot(o.east, o.north) <= spread->cep95 ? 1 : 0;
  }
  EXPECT_NEAR(within50, 187 * 0.50, 2);
  EXPECT_NEAR(within95, 187 * 0.95, 2);
}

}  // namespace
}  // namespace gps
