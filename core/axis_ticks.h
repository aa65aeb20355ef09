// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// Where the labelled marks of a plot's axis go.

#include <vector>

namespace gps {

struct AxisTicks {
  double low = 0;  // the axis runs from low to high, both on a mark
  double high = 1;
  double step = 1;
  std::vector<double> marks;
};

// Marks 1, 2 or 5 times a power of ten apart, at most maxMarks of them (at least 2), covering
// lo to hi. A range of one value is widened around it.
AxisTicks NiceTicks(double lo, double hi, int maxMarks);

// For a time axis in seconds: steps of 1, 2, 5, 10, 15, 30 seconds, 1, 2, 5, 10, 15, 30
// minutes, 1, 2, 3, 6, 12 hours, then whole days.
AxisTicks TimeTicks(double loSeconds, double hiSeconds, int maxMarks);

// The largest length of 1, 2 or 5 times a power of ten that is at most limit (> 0).
double NiceLengthBelow(double limit);

}  // namespace gps
