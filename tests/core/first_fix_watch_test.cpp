// SPDX-License-Identifier: BSD-2-Clause
#include "core/first_fix_watch.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "corpus.h"
#include "nmea_lines.h"

namespace gps::nmea {
namespace {

std::vector<std::string> CorpusLines(const std::string& name) {
  const std::vector<uint8_t> bytes = test::ReadBytes(test::CorpusDir() / name);
  std::istringstream in(std::string(bytes.begin(), bytes.end()));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The recording fed from the start, its line n (1-based) at n * 100 ms after a restart sent
// at 0 ms.
FirstFixWatch Watched(const std::string& name) {
  FirstFixWatch watch;
  watch.Start(0);
  const std::vector<std::string> lines = CorpusLines(name);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    watch.Feed(lines[n], static_cast<int64_t>(n + 1) * 100);
  }
  return watch;
}

struct Recording {
  std::string name;
  std::optional<int64_t> toFix;
  std::optional<int64_t> to3dFix;
};

TEST(FirstFixWatch, FindsTheFirstFixOfRealReceivers) {
  const std::vector<Recording> cases = {
      // No fix (GGA 0, RMC V, GSA 1) until line 24's GGA; line 25's GSA says 3D.
      {"geos-1m.gps", 2400, 2500},
      // GGA 0 and RMC V beside a position until line 15's GGA; no GSA at all.
      {"motorola-t805.gps", 1500, std::nullopt},
      // A 2D fix only (GSA mode 2) from the first GGA, line 5.
      {"quectel.gps", 500, std::nullopt},
      // Combined GN talker: GNGSA mode 3 on the first line.
      {"bu353-glonass.gps", 100, 100},
      // A position kept beside GGA 0, RMC V and GSA 1 for 78 lines, then RMC A on line 79;
      // GNGSA mode 3 on line 114.
      {"sl869.gps", 7900, 11400},
  };
  for (const Recording& c : cases) {
    SCOPED_TRACE(c.name);
    const FirstFixWatch watch = Watched(c.name);
    EXPECT_EQ(watch.ToFix(), c.toFix);
    EXPECT_EQ(watch.To3dFix(), c.to3dFix);
    EXPECT_EQ(watch.Running(), !c.toFix || !c.to3dFix);
  }
}

TEST(FirstFixWatch, CountsFromItsStartAndOnlyWhatSaysFix) {
  const std::string gga =
      test::WithChecksum("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  FirstFixWatch watch;
  EXPECT_FALSE(watch.Running());
  watch.Feed(gga, 5);  // before any start: nothing
  EXPECT_EQ(watch.ToFix(), std::nullopt);

  watch.Start(10'000);
  EXPECT_TRUE(watch.Running());
  watch.Feed(gga, 9'000);  // from before the start
  watch.Feed("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*00", 10'100);
  watch.Feed(test::WithChecksum("GNGNS,123519,4807.038,N,01131.000,E,NN,08,0.9,545.4,46.9,,"),
             10'200);
  watch.Feed(test::WithChecksum("PMTK010,001"), 10'300);
  EXPECT_EQ(watch.ToFix(), std::nullopt);
  watch.Feed(test::WithChecksum("GNGNS,123520,4807.038,N,01131.000,E,NA,08,0.9,545.4,46.9,,"),
             12'000);
  watch.Feed(gga, 12'500);
  EXPECT_EQ(watch.ToFix(), 2'000);
  EXPECT_TRUE(watch.Running());
  watch.Feed(test::WithChecksum("BDGSA,A,3,201,202,203,204,,,,,,,,,1.8,0.9,1.5"), 13'000);
  EXPECT_EQ(watch.To3dFix(), 3'000);
  EXPECT_FALSE(watch.Running());

  // A new run forgets the last.
  watch.Start(20'000);
  EXPECT_TRUE(watch.Running());
  EXPECT_EQ(watch.ToFix(), std::nullopt);
  EXPECT_EQ(watch.To3dFix(), std::nullopt);
  watch.Feed(test::WithChecksum("GARMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,,,A"),
             20'700);
  EXPECT_EQ(watch.ToFix(), 700);
}

TEST(FirstFixWatch, AFixFromBeforeTheRestartIsSkippedWhenAsked) {
  // The receiver sends one more epoch with its old fix, then none (a cold start), then a fix.
  const std::vector<std::pair<std::string, int64_t>> lines = {
      {test::WithChecksum("GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), 200},
      {test::WithChecksum("GPGSA,A,3,04,05,09,12,24,,,,,,,,2.5,1.3,2.1"), 210},
      {test::WithChecksum("GPGSA,A,1,,,,,,,,,,,,,,,"), 1'200},  // says nothing of the loss
      {test::WithChecksum("GPRMC,123520,A,4807.038,N,01131.000,E,022.4,084.4,230394,,,A"), 1'210},
      {"$GPGGA,,,,,,0,,,,,,,,*66", 2'200},
      {test::WithChecksum("GPGGA,123605,4807.038,N,01131.000,E,1,05,1.9,545.4,M,46.9,M,,"), 35'000},
      {test::WithChecksum("GPGSA,A,3,04,05,09,12,24,,,,,,,,2.5,1.9,2.1"), 35'010},
  };
  struct Case {
    FixBeforeLoss beforeLoss;
    int64_t toFix;
    int64_t to3dFix;
  };
  for (const Case& c :
       {Case{FixBeforeLoss::Counts, 200, 210}, Case{FixBeforeLoss::Skipped, 35'000, 35'010}}) {
    SCOPED_TRACE(static_cast<int>(c.beforeLoss));
    FirstFixWatch watch;
    watch.Start(0, c.beforeLoss);
    for (const auto& [line, at] : lines) watch.Feed(line, at);
    EXPECT_EQ(watch.ToFix(), c.toFix);
    EXPECT_EQ(watch.To3dFix(), c.to3dFix);
  }
  // A new run asks again.
  FirstFixWatch watch;
  watch.Start(0, FixBeforeLoss::Skipped);
  watch.Feed("$GPGGA,,,,,,0,,,,,,,,*66", 100);
  watch.Start(1'000, FixBeforeLoss::Skipped);
  watch.Feed(lines[0].first, 1'500);
  EXPECT_EQ(watch.ToFix(), std::nullopt);
  // A recording that starts without a fix counts its first fix either way.
  watch.Start(0, FixBeforeLoss::Skipped);
  const std::vector<std::string> geos = CorpusLines("geos-1m.gps");
  for (std::size_t n = 0; n < geos.size(); ++n) {
    watch.Feed(geos[n], static_cast<int64_t>(n + 1) * 100);
  }
  EXPECT_EQ(watch.ToFix(), 2400);
  EXPECT_EQ(watch.To3dFix(), 2500);
}

TEST(FiguresOf, MinMedianMax) {
  EXPECT_EQ(FiguresOf({}), std::nullopt);
  const auto one = FiguresOf({4200});
  ASSERT_TRUE(one);
  EXPECT_EQ(one->minMs, 4200);
  EXPECT_EQ(one->medianMs, 4200);
  EXPECT_EQ(one->maxMs, 4200);
  const auto odd = FiguresOf({35'000, 31'000, 40'000});
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->minMs, 31'000);
  EXPECT_EQ(odd->medianMs, 35'000);
  EXPECT_EQ(odd->maxMs, 40'000);
  const auto even = FiguresOf({900, 1'000, 1'300, 1'100});
  ASSERT_TRUE(even);
  EXPECT_EQ(even->minMs, 900);
  EXPECT_EQ(even->medianMs, 1'050);
  EXPECT_EQ(even->maxMs, 1'300);
}

}  // namespace
}  // namespace gps::nmea
