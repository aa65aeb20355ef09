// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The "Во времени" picture: satellites used, HDOP, altitude and fix quality against UTC time,
// each on its own strip with labelled axes; the lines break where the receiver sent no fix.
// Time that jumps (back, or on by more than a few minutes: a receiver reset, a looping feed,
// two recordings) breaks the time axis: each stretch of continuous time gets its own part of
// it, in capture order, with its own marks, and no line crosses from one to the next.

#include <QRectF>
#include <QString>
#include <vector>

#include "core/axis_ticks.h"
#include "core/fix_series.h"
#include "ui/pictures/picture_style.h"

class QPainter;

namespace gps::ui {

inline constexpr int kStripCount = 4;

// One stretch of continuous time on the time axis.
struct TimeSpan {
  std::size_t first = 0, last = 0;  // its fixes [first, last)
  double left = 0, right = 0;       // where its axis lies, across every strip
  // Seconds after midnight of the capture's first day: low at left, high at right. A span
  // with room for one label only has one mark, in its middle; a narrower one has none.
  AxisTicks time;
};

struct TimeStripsLayout {
  std::vector<QRectF> strips;  // the plotting areas, top to bottom, across every span
  std::vector<TimeSpan> spans;
  QRectF caption;
};

TimeStripsLayout LayOutTimeStrips(const QRectF& area, const FixSeries& series,
                                  const PictureStyle& style);

QSizeF TimeStripsMinimumSize(const FixSeries& series, const PictureStyle& style);

// "Фиксации с 12:00:00 по 12:03:06 UTC: 187, перерывов без фиксаций: 2. ..."
QString TimeCaption(const FixSeries& series);

void PaintTimeStrips(QPainter& painter, const QRectF& area, const FixSeries& series,
                     const PictureStyle& style);

}  // namespace gps::ui
