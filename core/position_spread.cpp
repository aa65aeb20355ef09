// SPDX-License-Identifier: BSD-2-Clause
#include "core/position_spread.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gps {

namespace {

constexpr double kSemiMajorAxis = 6378137.0;             // WGS 84, metres
constexpr double kFlattening = 1.0 / 298.257223563;      // WGS 84
constexpr double kE2 = kFlattening * (2 - kFlattening);  // first eccentricity squared
constexpr double kRadian = std::numbers::pi / 180.0;

// Longitude moved by whole turns to lie within 180° of reference.
double NextTo(double longitude, double reference) {
  while (longitude - reference > 180) longitude -= 360;
  while (longitude - reference < -180) longitude += 360;
  return longitude;
}

}  // namespace

LocalProjection::LocalProjection(GeoPoint origin) : origin_(origin) {
  const double phi = origin.latitude * kRadian;
  const double w = std::sqrt(1 - kE2 * std::sin(phi) * std::sin(phi));
  const double meridian = kSemiMajorAxis * (1 - kE2) / (w * w * w);
  const double primeVertical = kSemiMajorAxis / w;
  metresPerDegreeNorth_ = meridian * kRadian;
  metresPerDegreeEast_ = primeVertical * std::cos(phi) * kRadian;
}

LocalOffset LocalProjection::ToLocal(GeoPoint point) const {
  return {(NextTo(point.longitude, origin_.longitude) - origin_.longitude) * metresPerDegreeEast_,
          (point.latitude - origin_.latitude) * metresPerDegreeNorth_};
}

double Percentile(std::span<const double> sorted, double p) {
  if (sorted.empty()) return 0;
  const double rank = std::clamp(p, 0.0, 1.0) * static_cast<double>(sorted.size() - 1);
  const auto below = static_cast<std::size_t>(std::floor(rank));
  const std::size_t above = std::min(below + 1, sorted.size() - 1);
  const double part = rank - static_cast<double>(below);
  return sorted[below] + (sorted[above] - sorted[below]) * part;
}

std::optional<PositionSpread> SpreadOf(std::span<const GeoPoint> points) {
  if (points.empty()) return std::nullopt;
  const double firstLongitude = points.front().longitude;
  double sumLatitude = 0;
  double sumLongitude = 0;
  for (const GeoPoint& p : points) {
    sumLatitude += p.latitude;
    sumLongitude += NextTo(p.longitude, firstLongitude);
  }
  const auto n = static_cast<double>(points.size());
  PositionSpread spread;
  spread.mean = {sumLatitude / n, NextTo(sumLongitude / n, 0)};

  const LocalProjection projection(spread.mean);
  std::vector<double> distances;
  distances.reserve(points.size());
  spread.offsets.reserve(points.size());
  double sumEast2 = 0;
  double sumNorth2 = 0;
  for (const GeoPoint& p : points) {
    const LocalOffset o = projection.ToLocal(p);
    spread.offsets.push_back(o);
    sumEast2 += o.east * o.east;
    sumNorth2 += o.north * o.north;
    distances.push_back(std::hypot(o.east, o.north));
  }
  std::sort(distances.begin(), distances.end());
  spread.cep50 = Percentile(distances, 0.50);
  spread.cep95 = Percentile(distances, 0.95);
  spread.drms2 = 2 * std::sqrt(sumEast2 / n + sumNorth2 / n);
  spread.farthest = distances.back();
  return spread;
}

}  // namespace gps
