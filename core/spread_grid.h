// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The spread of every fix of a session in bounded memory: the fixes are counted in square
// cells of a plane tangent at the first fix. Cells start 1 cm wide; when more cells are
// occupied than the limit, the cells double in size and merge, so a day of fixes costs no more
// than a minute. Percentiles of distances are then exact to within half a cell's diagonal;
// the mean and the 2DRMS come from running sums and are exact.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "core/position_spread.h"

namespace gps {

class SpreadGrid {
 public:
  explicit SpreadGrid(std::size_t maxCells = 65536);

  void Add(GeoPoint point);

  std::size_t Count() const { return count_; }
  // Nothing before the first point.
  std::optional<GeoPoint> Mean() const;
  // Metres east and north of the first point; {0, 0} before it.
  LocalOffset MeanOffset() const;
  // Where point lies, in metres east and north of the first point.
  LocalOffset OffsetOf(GeoPoint point) const;
  // The distance from centre (metres east and north of the first point) within which the
  // fraction p of the points lie.
  double PercentileAbout(LocalOffset centre, double p) const;
  // 2·sqrt(σe² + σn²) about the mean.
  double Drms2() const;
  double CellSizeM() const { return cell_; }

 private:
  struct Key {
    int64_t east = 0;
    int64_t north = 0;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<int64_t>()(k.east * 1000003 ^ k.north);
    }
  };
  Key KeyOf(LocalOffset o) const;
  void Coarsen();

  std::size_t maxCells_;
  double cell_ = 0.01;  // metres
  std::optional<LocalProjection> projection_;
  GeoPoint origin_;  // the first point, where the plane touches
  std::unordered_map<Key, uint64_t, KeyHash> cells_;
  std::size_t count_ = 0;
  double sumEast_ = 0, sumNorth_ = 0, sumEast2_ = 0, sumNorth2_ = 0;
};

}  // namespace gps
