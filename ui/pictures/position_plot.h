// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The "Положение" picture: every fix as a mark in metres east and north of the mean position,
// shaped and coloured by fix quality, with the CEP50, CEP95 and 2DRMS circles, a scale bar,
// a north arrow and the figures in words.

#include <QLineF>
#include <QRectF>
#include <QString>
#include <optional>

#include "core/axis_ticks.h"
#include "core/fix_series.h"
#include "core/position_spread.h"
#include "ui/pictures/picture_style.h"

class QPainter;

namespace gps::ui {

// What the picture shows, worked out once per change of the fixes.
struct PositionPicture {
  FixSeries series;
  std::optional<PositionSpread> spread;  // nothing while no fix has a position
};

PositionPicture MakePositionPicture(FixSeries series);

struct PositionPlotLayout {
  QRectF plot;     // the square plotting area
  QPointF centre;  // the mean position
  double pixelsPerMetre = 1;
  AxisTicks ticks;  // metres, the same east and north
  QLineF scaleBar;
  double scaleBarMetres = 0;
  QRectF text;  // the figures and legend below the plot
};

PositionPlotLayout LayOutPositionPlot(const QRectF& area, const PositionPicture& picture,
                                      const PictureStyle& style);

QSizeF PositionPlotMinimumSize(const PositionPicture& picture, const PictureStyle& style);

// The figures in words, also the screen reader's description.
QString PositionCaption(const PositionPicture& picture);

void PaintPositionPlot(QPainter& painter, const QRectF& area, const PositionPicture& picture,
                       const PictureStyle& style);

}  // namespace gps::ui
