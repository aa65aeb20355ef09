// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// How well two colours stand apart, as WCAG measures it: text needs 4.5:1 on its background.

#include <QColor>
#include <algorithm>
#include <cmath>

namespace gps::ui {

// The colour's relative luminance, 0 (black) to 1 (white).
inline double Luminance(const QColor& c) {
  const auto channel = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// WCAG contrast ratio of two colours, 1 to 21.
inline double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace gps::ui
