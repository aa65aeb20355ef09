// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The fixes the pictures draw: position, quality and the figures plotted against time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/fix_track.h"
#include "core/position_spread.h"

namespace gps {

struct FixSample {
  // UTC milliseconds after midnight of the capture's first day (a later day adds 86400000).
  int64_t timeMs = 0;
  GeoPoint position;
  std::optional<int> quality;  // GGA fix quality, 1 to 8; none when the receiver left it empty
  std::optional<int> satellites;
  std::optional<double> hdop;
  std::optional<double> altitude;  // metres above mean sea level
  int32_t stretch = 0;             // of continuous time (Fix::stretch)
  bool operator==(const FixSample&) const = default;
};

struct FixSeries {
  std::vector<FixSample> fixes;  // with a position, in capture order
  int withoutPosition = 0;       // fix sentences that gave no position
  bool operator==(const FixSeries&) const = default;
};

// The fixes of a track, timed from midnight before its first fix.
FixSeries SeriesOf(const FixTrack& track);

// Fix qualities 0 to 8 by their number, and a quality left empty as kQualityNotGiven.
inline constexpr int kQualityNotGiven = 9;
int QualitySlot(std::optional<int> quality);

// Index ranges [first, last) of fixes sent without a gap: a gap is a step in time longer than
// 1.5 times the usual (median) step between fixes, a step back in time, or a new stretch of
// continuous time.
std::vector<std::pair<std::size_t, std::size_t>> RunsWithoutGap(std::span<const FixSample> fixes);

// Index ranges [first, last) of the fixes of each stretch of continuous time, in order.
std::vector<std::pair<std::size_t, std::size_t>> Stretches(std::span<const FixSample> fixes);

// The positions of the fixes, in order.
std::vector<GeoPoint> PositionsOf(std::span<const FixSample> fixes);

}  // namespace gps
