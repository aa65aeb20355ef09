// SPDX-License-Identifier: BSD-2-Clause
#pragma once
// The "Спутники" picture: a polar sky plot (north up, azimuth clockwise, rings at 0°, 30° and
// 60° of elevation, the zenith in the centre), a signal bar per satellite and a caption.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

#include "core/sky_view.h"
#include "ui/pictures/picture_style.h"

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

// Where the elevations of the rings (0°, 30°, 60°) are marked: beside one azimuth between two
// spokes, 45° unless a satellite or its number is drawn there.
std::vector<QRectF> RingMarkBoxes(const SkyPlotLayout& layout, const SkyView& view,
                                  const PictureStyle& style);

// The smallest size at which nothing overlaps; a smaller widget scales the picture down.
QSizeF SkyPlotMinimumSize(const SkyView& view, const PictureStyle& style);

// "Спутников в обзоре: 14, в решении: 8. GPS: 11 в обзоре, 8 в решении; ..."
QString SkyCaption(const SkyView& view);

// The rings of the sky plot with the compass around them, which change only with the size of
// the picture: on a raster device (a view's painter, which only scales) they are drawn once
// into an image and then copied for each new sky, rather than drawn again with every spoke
// antialiased; elsewhere (an SVG file) they are drawn.
class SkyBackdrop {
 public:
  void Paint(QPainter& painter, const SkyPlotLayout& layout, const PictureStyle& style);

 private:
  struct Key {
    QRectF square;
    double radius;
    double scale;
    QColor background, faint, text;
    QFont font, smallFont;
    bool operator==(const Key&) const = default;
  };
  std::optional<Key> key_;  // what image_ shows
  QImage image_;
};

// Paints the whole picture, background included, into area; with a backdrop, through it.
void PaintSkyPlot(QPainter& painter, const QRectF& area, const SkyView& view,
                  const PictureStyle& style, SkyBackdrop* backdrop = nullptr);

}  // namespace gps::ui
