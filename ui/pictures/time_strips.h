// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The "Во времени" picture: satellites used, HDOP, altitude and fix quality against UTC time,
// each on its own strip with labelled axes; the lines break where the receiver sent no fix.

#include <QRectF>
#include <QString>
#include <vector>

#include "core/axis_ticks.h"
#include "core/fix_series.h"
#include "ui/pictures/picture_style.h"

class QPainter;

namespace gps::ui {

inline constexpr int kStripCount = 4;

struct TimeStripsLayout {
  std::vector<QRectF> strips;  // the plotting areas, top to bottom
  AxisTicks time;              // seconds after midnight of the first day
  QRectF caption;
};

TimeStripsLayout LayOutTimeStrips(const QRectF& area, const FixSeries& series,
                                  const PictureStyle& style);

QSizeF TimeStripsMinimumSize(const FixSeries& series, const PictureStyle& style);

// "Фиксации с 12:00:00 по 12:03:06 UTC: 187, перерывов: 2. ..."
QString TimeCaption(const FixSeries& series);

void PaintTimeStrips(QPainter& painter, const QRectF& area, const FixSeries& series,
                     const PictureStyle& style);

}  // namespace gps::ui
