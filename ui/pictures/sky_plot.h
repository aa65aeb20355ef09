#pragma once
// The "Спутники" picture: a polar sky plot (north up, azimuth clockwise, rings at 0°, 30° and
// 60° of elevation, the zenith in the centre), a signal bar per satellite and a caption.

#include <QRectF>
#include <QSizeF>
#include <QString>

#include "picture_style.h"
#include "sky_view.h"

class QPainter;

namespace gps::ui {

struct SkyPlotLayout {
  QPointF centre;     // the zenith
  double radius = 0;  // the horizon ring
  double markSize = 0;
  QRectF legend;
  QRectF bars;  // the bars' plotting area, without the axis labels
  QRectF caption;
};

SkyPlotLayout LayOutSkyPlot(const QRectF& area, const SkyView& view, const PictureStyle& style);

// Where a satellite at azimuth and elevation (degrees) is drawn.
QPointF SkyPoint(const SkyPlotLayout& layout, double azimuth, double elevation);

// The smallest size at which nothing overlaps; a smaller widget scales the picture down.
QSizeF SkyPlotMinimumSize(const SkyView& view, const PictureStyle& style);

// "Спутников в обзоре: 14, в решении: 8. GPS: 11 в обзоре, 8 в решении; ..."
QString SkyCaption(const SkyView& view);

// Paints the whole picture, background included, into area.
void PaintSkyPlot(QPainter& painter, const QRectF& area, const SkyView& view,
                  const PictureStyle& style);

}  // namespace gps::ui
