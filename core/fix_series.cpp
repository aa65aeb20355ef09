// SPDX-License-Identifier: BSD-2-Clause
#include "core/fix_series.h"

#include <algorithm>

namespace gps {

std::vector<std::pair<std::size_t, std::size_t>> RunsWithoutGap(std::span<const FixSample> fixes) {
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  if (fixes.empty()) return runs;
  std::vector<int64_t> steps;
  for (std::size_t i = 1; i < fixes.size(); ++i) {
    const int64_t step = fixes[i].timeMs - fixes[i - 1].timeMs;
    if (step > 0) steps.push_back(step);
  }
  int64_t usual = 0;
  if (!steps.empty()) {
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2),
                     steps.end());
    usual = steps[steps.size() / 2];
  }
  std::size_t first = 0;
  for (std::size_t i = 1; i < fixes.size(); ++i) {
    const int64_t step = fixes[i].timeMs - fixes[i - 1].timeMs;
    if (step < 0 || step * 2 > usual * 3 || fixes[i].stretch != fixes[i - 1].stretch) {
      runs.emplace_back(first, i);
      first = i;
    }
  }
  runs.emplace_back(first, fixes.size());
  return runs;
}

FixSeries SeriesOf(const FixTrack& track) {
  constexpr int64_t kDayMs = 86'400'000;
  FixSeries series;
  series.withoutPosition = track.skipped;
  series.fixes.reserve(track.fixes.size());
  for (const Fix& f : track.fixes) {
    FixSample s;
    s.timeMs = f.midnightsBefore * kDayMs + f.timeOfDayMs;
    s.position = {f.latitude, f.longitude};
    s.quality = f.quality;
    s.satellites = f.satellites;
    s.hdop = f.hdop;
    s.altitude = f.altitude;
    s.stretch = f.stretch;
    series.fixes.push_back(s);
  }
  return series;
}

int QualitySlot(std::optional<int> quality) {
  return quality ? std::clamp(*quality, 0, 8) : kQualityNotGiven;
}

std::vector<std::pair<std::size_t, std::size_t>> Stretches(std::span<const FixSample> fixes) {
  std::vector<std::pair<std::size_t, std::size_t>> stretches;
  std::size_t first = 0;
  for (std::size_t i = 1; i <= fixes.size(); ++i) {
    if (i == fixes.size() || fixes[i].stretch != fixes[i - 1].stretch) {
      stretches.emplace_back(first, i);
      first = i;
    }
  }
  if (fixes.empty()) stretches.clear();
  return stretches;
}

std::vector<GeoPoint> PositionsOf(std::span<const FixSample> fixes) {
  std::vector<GeoPoint> points;
  points.reserve(fixes.size());
  for (const FixSample& f : fixes) points.push_back(f.position);
  return points;
}

}  // namespace gps
