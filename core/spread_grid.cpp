// SPDX-License-Identifier: BSD-2-Clause
#include "core/spread_grid.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace gps {

namespace {

// The plane's offsets back to degrees, through the projection's own scale near its origin.
GeoPoint FromLocal(const LocalProjection& projection, GeoPoint origin, LocalOffset o) {
  // One degree north and east of the origin, measured by the projection itself.
  const LocalOffset northDegree = projection.ToLocal({origin.latitude + 1e-3, origin.longitude});
  const LocalOffset eastDegree = projection.ToLocal({origin.latitude, origin.longitude + 1e-3});
  GeoPoint p{origin.latitude + o.north / northDegree.north * 1e-3,
             origin.longitude + (eastDegree.east != 0 ? o.east / eastDegree.east * 1e-3 : 0)};
  if (p.longitude > 180) p.longitude -= 360;
  if (p.longitude < -180) p.longitude += 360;
  return p;
}

}  // namespace

SpreadGrid::SpreadGrid(std::size_t maxCells) : maxCells_(std::max<std::size_t>(16, maxCells)) {}

SpreadGrid::Key SpreadGrid::KeyOf(LocalOffset o) const {
  return {static_cast<int64_t>(std::floor(o.east / cell_)),
          static_cast<int64_t>(std::floor(o.north / cell_))};
}

LocalOffset SpreadGrid::OffsetOf(GeoPoint point) const {
  return projection_ ? projection_->ToLocal(point) : LocalOffset{};
}

void SpreadGrid::Add(GeoPoint point) {
  if (!std::isfinite(point.latitude) || !std::isfinite(point.longitude)) return;
  if (!projection_) {
    projection_.emplace(point);
    origin_ = point;
  }
  const LocalOffset o = projection_->ToLocal(point);
  ++count_;
  sumEast_ += o.east;
  sumNorth_ += o.north;
  sumEast2_ += o.east * o.east;
  sumNorth2_ += o.north * o.north;
  ++cells_[KeyOf(o)];
  while (cells_.size() > maxCells_) Coarsen();
}

void SpreadGrid::Coarsen() {
  std::unordered_map<Key, uint64_t, KeyHash> merged;
  merged.reserve(cells_.size() / 2);
  const auto half = [](int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  for (const auto& [key, n] : cells_) merged[{half(key.east), half(key.north)}] += n;
  cells_ = std::move(merged);
  cell_ *= 2;
}

LocalOffset SpreadGrid::MeanOffset() const {
  if (count_ == 0) return {};
  const auto n = static_cast<double>(count_);
  return {sumEast_ / n, sumNorth_ / n};
}

std::optional<GeoPoint> SpreadGrid::Mean() const {
  if (count_ == 0 || !projection_) return std::nullopt;
  return FromLocal(*projection_, origin_, MeanOffset());
}

double SpreadGrid::Drms2() const {
  if (count_ == 0) return 0;
  const auto n = static_cast<double>(count_);
  const LocalOffset m = MeanOffset();
  const double varEast = std::max(0.0, sumEast2_ / n - m.east * m.east);
  const double varNorth = std::max(0.0, sumNorth2_ / n - m.north * m.north);
  return 2 * std::sqrt(varEast + varNorth);
}

double SpreadGrid::PercentileAbout(LocalOffset centre, double p) const {
  if (count_ == 0) return 0;
  std::vector<std::pair<double, uint64_t>> distances;
  distances.reserve(cells_.size());
  for (const auto& [key, n] : cells_) {
    const double east = (static_cast<double>(key.east) + 0.5) * cell_ - centre.east;
    const double north = (static_cast<double>(key.north) + 0.5) * cell_ - centre.north;
    distances.emplace_back(std::hypot(east, north), n);
  }
  std::sort(distances.begin(), distances.end());
  // The smallest distance within which at least p of the points lie.
  const double wanted = std::clamp(p, 0.0, 1.0) * static_cast<double>(count_);
  uint64_t seen = 0;
  for (const auto& [d, n] : distances) {
    seen += n;
    if (static_cast<double>(seen) >= wanted) return d;
  }
  return distances.back().first;
}

}  // namespace gps
