// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// A value over the time of a session in a fixed number of buckets: each bucket keeps the
// least, the greatest, the mean and the last value of its stretch of time. When the session
// outgrows the buckets, neighbours are merged pairwise and each bucket covers twice the time,
// so an hour and a day take the same memory.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gps {

struct SeriesBucket {
  double min = 0;
  double max = 0;
  double sum = 0;
  double last = 0;
  uint32_t count = 0;  // values in the bucket; 0: nothing was seen in its time
  double Mean() const { return count == 0 ? 0 : sum / count; }
};

class CoarseningSeries {
 public:
  // At most maxBuckets buckets (even, at least 2), the first ones firstWidthS seconds wide.
  CoarseningSeries() : CoarseningSeries(240, 1.0) {}
  CoarseningSeries(std::size_t maxBuckets, double firstWidthS);

  // A value at t seconds since the session began (t >= 0).
  void Add(double t, double value) {
    // Most values fall in the last bucket: taken here, without a call.
    if (t >= lastStart_ && t < lastEnd_ && t <= kLatestS && std::isfinite(value)) {
      AddTo(buckets_.back(), value);
    } else {
      AddElsewhere(t, value);
    }
  }

  // Seconds that each bucket covers; bucket i starts at i * WidthS().
  double WidthS() const { return width_; }
  // The buckets up to the last one that holds a value.
  const std::vector<SeriesBucket>& Buckets() const { return buckets_; }

 private:
  // Past about 30 years a time is no session's: refused rather than folded into one bucket.
  static constexpr double kLatestS = 1e9;
  static void AddTo(SeriesBucket& b, double value) {
    if (b.count == 0) {
      b.min = b.max = value;
    } else {
      b.min = std::min(b.min, value);
      b.max = std::max(b.max, value);
    }
    b.sum += value;
    b.last = value;
    ++b.count;
  }
  void AddElsewhere(double t, double value);
  void Coarsen();

  std::size_t maxBuckets_;
  double width_;
  std::vector<SeriesBucket> buckets_;
  // The time the last bucket covers: most values fall in it, found without a division.
  double lastStart_ = 0, lastEnd_ = -1;
};

}  // namespace gps
