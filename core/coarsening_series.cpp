// SPDX-License-Identifier: BSD-2-Clause
#include "core/coarsening_series.h"

#include <algorithm>
#include <cmath>

namespace gps {

namespace {

void Merge(SeriesBucket& into, const SeriesBucket& later) {
  if (later.count == 0) return;
  if (into.count == 0) {
    into = later;
    return;
  }
  into.min = std::min(into.min, later.min);
  into.max = std::max(into.max, later.max);
  into.sum += later.sum;
  into.last = later.last;
  into.count += later.count;
}

}  // namespace

CoarseningSeries::CoarseningSeries(std::size_t maxBuckets, double firstWidthS)
    : maxBuckets_(std::max<std::size_t>(2, maxBuckets & ~std::size_t{1})),
      width_(firstWidthS > 0 ? firstWidthS : 1.0) {}

void CoarseningSeries::AddElsewhere(double t, double value) {
  if (!(t >= 0) || t > kLatestS || !std::isfinite(value)) return;
  std::size_t index = buckets_.size() - 1;
  if (!(t >= lastStart_ && t < lastEnd_)) {
    index = static_cast<std::size_t>(t / width_);
    while (index >= maxBuckets_) {
      Coarsen();
      index = static_cast<std::size_t>(t / width_);
    }
    if (index >= buckets_.size()) buckets_.resize(index + 1);
    if (index + 1 == buckets_.size()) {
      lastStart_ = static_cast<double>(index) * width_;
      lastEnd_ = lastStart_ + width_;
    }
  }
  AddTo(buckets_[index], value);
}

void CoarseningSeries::Coarsen() {
  std::vector<SeriesBucket> merged((buckets_.size() + 1) / 2);
  for (std::size_t i = 0; i < buckets_.size(); ++i) Merge(merged[i / 2], buckets_[i]);
  buckets_ = std::move(merged);
  width_ *= 2;
  lastEnd_ = -1;
}

}  // namespace gps
