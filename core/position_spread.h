// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// How much the fixes of a capture wander: their mean position, each fix in metres east and
// north of it, and the usual precision figures.
//
// Definitions used:
// - The mean position is the arithmetic mean of the latitudes and of the longitudes (the
//   longitudes taken next to the first one, so a spread across 180° stays together).
// - The local flat projection is the plane tangent at the mean position: north = Δφ·M and
//   east = Δλ·N·cos φ0, with M and N the meridian and prime-vertical radii of curvature of the
//   WGS 84 ellipsoid at the mean latitude φ0 (Δ in radians). Over the few kilometres a
//   standing receiver wanders its error is far below a millimetre.
// - CEP50 and CEP95 are the 50th and 95th percentiles of the horizontal distances from the
//   mean, interpolated linearly between the sorted distances (rank p·(n − 1), counted from 0).
// - 2DRMS is 2·sqrt(σe² + σn²), where σe² and σn² are the mean squared east and north
//   offsets from the mean (divided by n, not n − 1).

#include <optional>
#include <span>
#include <vector>

namespace gps {

struct GeoPoint {
  double latitude = 0;   // decimal degrees, north positive
  double longitude = 0;  // decimal degrees, east positive
  bool operator==(const GeoPoint&) const = default;
};

struct LocalOffset {
  double east = 0;   // metres
  double north = 0;  // metres
};

class LocalProjection {
 public:
  explicit LocalProjection(GeoPoint origin);
  LocalOffset ToLocal(GeoPoint point) const;

 private:
  GeoPoint origin_;
  double metresPerDegreeNorth_ = 0;
  double metresPerDegreeEast_ = 0;
};

struct PositionSpread {
  GeoPoint mean;
  std::vector<LocalOffset> offsets;  // one per point, in the order given
  double cep50 = 0;                  // metres
  double cep95 = 0;                  // metres
  double drms2 = 0;                  // 2DRMS, metres
  double farthest = 0;               // the largest distance from the mean, metres
};

// The distance below which the fraction p (0 to 1) of the sorted distances lies.
double Percentile(std::span<const double> sortedDistances, double p);

// Nothing for no points.
std::optional<PositionSpread> SpreadOf(std::span<const GeoPoint> points);

}  // namespace gps
