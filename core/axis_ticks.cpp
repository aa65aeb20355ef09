// SPDX-License-Identifier: BSD-2-Clause
#include "core/axis_ticks.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace gps {

namespace {

AxisTicks WithStep(double lo, double hi, double step) {
  AxisTicks t;
  t.step = step;
  t.low = std::floor(lo / step) * step;
  t.high = std::ceil(hi / step) * step;
  if (t.high <= t.low) t.high = t.low + step;
  const auto count = static_cast<int>(std::llround((t.high - t.low) / step));
  for (int i = 0; i <= count; ++i) t.marks.push_back(t.low + i * step);
  return t;
}

int MarksWith(double lo, double hi, double step) {
  return static_cast<int>(std::llround(std::ceil(hi / step) - std::floor(lo / step))) + 1;
}

}  // namespace

AxisTicks NiceTicks(double lo, double hi, int maxMarks) {
  maxMarks = std::max(maxMarks, 2);
  if (!(hi > lo)) {
    const double pad = std::max(std::abs(lo) * 0.1, 1.0);
    lo -= pad;
    hi += pad;
  }
  double step = std::pow(10.0, std::floor(std::log10((hi - lo) / (maxMarks - 1))));
  for (int guard = 0; guard < 64; ++guard) {
    for (double m : {1.0, 2.0, 5.0}) {
      if (MarksWith(lo, hi, step * m) <= maxMarks) return WithStep(lo, hi, step * m);
    }
    step *= 10;
  }
  return WithStep(lo, hi, hi - lo);
}

AxisTicks TimeTicks(double lo, double hi, int maxMarks) {
  maxMarks = std::max(maxMarks, 2);
  if (!(hi > lo)) hi = lo + 1;
  constexpr std::array<double, 17> kSteps{1,   2,   5,    10,   15,   30,    60,    120,  300,
                                          600, 900, 1800, 3600, 7200, 10800, 21600, 43200};
  for (double step : kSteps) {
    if (MarksWith(lo, hi, step) <= maxMarks) return WithStep(lo, hi, step);
  }
  double days = 1;
  while (MarksWith(lo, hi, 86400 * days) > maxMarks) days *= 2;
  return WithStep(lo, hi, 86400 * days);
}

double NiceLengthBelow(double limit) {
  if (!(limit > 0)) return 0;
  const double power = std::pow(10.0, std::floor(std::log10(limit)));
  for (double m : {5.0, 2.0, 1.0}) {
    if (m * power <= limit * (1 + 1e-12)) return m * power;
  }
  return power;
}

}  // namespace gps
