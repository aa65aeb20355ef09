// SPDX-License-Identifier: BSD-2-Clause
#include "ui/pictures/sky_plot.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "ui/pictures/picture_frame.h"
#include "ui/pictures/picture_marks.h"
#include "ui/pictures/picture_text.h"

namespace gps::ui {

namespace {

constexpr double kMinPlotSide = 240;
constexpr double kBarsHeight = 130;
constexpr double kSnrTop = 50;  // dB-Hz; a stronger signal raises the axis in steps of 10

QString SatelliteLabel(const SkySatellite& s) {
  return QString(QLatin1Char(SystemLetter(s.system))) + QString::number(s.prn);
}

double SnrAxisTop(const SkyView& view) {
  int strongest = 0;
  for (const SkySatellite& s : view.satellites) strongest = std::max(strongest, s.snr.value_or(0));
  return std::max(kSnrTop, std::ceil(strongest / 10.0) * 10);
}

// The legend: each system in view with its mark, then what a filled mark means.
QStringList LegendItems(const SkyView& view) {
  QStringList items;
  for (const SystemCount& c : view.systems) {
    items << QString(QLatin1Char(SystemLetter(c.system))) + QStringLiteral(" — ") +
                 SystemName(c.system);
  }
  return items;
}

double LegendHeight(const SkyView& view, const PictureStyle& style, double width) {
  const QFontMetricsF fm(style.font);
  return WrappedHeight(style.font,
                       LegendItems(view).join(QStringLiteral("      ")) +
                           QStringLiteral("      закрашен — в решении"),
                       width - fm.height() * 2) +
         fm.height() * 0.5;
}

double BarSlot(const PictureStyle& style) {
  return QFontMetricsF(style.smallFont).height() + 4;
}

double AxisWidth(const PictureStyle& style) {
  return QFontMetricsF(style.smallFont).horizontalAdvance(QStringLiteral("100")) +
         QFontMetricsF(style.font).height() + 10;
}

}  // namespace

QString SkyCaption(const SkyView& view) {
  if (view.Empty()) return QStringLiteral("Нет данных о спутниках: в захвате нет группы GSV.");
  int inView = 0;
  int used = 0;
  QStringList parts;
  for (const SystemCount& c : view.systems) {
    inView += c.inView;
    used += c.used;
    parts << QStringLiteral("%1: %2 в обзоре, %3 в решении")
                 .arg(SystemName(c.system))
                 .arg(c.inView)
                 .arg(c.used);
  }
  int unplaced = 0;
  for (const SkySatellite& s : view.satellites) unplaced += (s.elevation && s.azimuth) ? 0 : 1;
  QString text = QStringLiteral("Спутников в обзоре: %1, в решении: %2. ").arg(inView).arg(used) +
                 parts.join(QStringLiteral("; ")) + QLatin1Char('.');
  if (unplaced > 0) {
    text += QStringLiteral(" Без высоты или азимута (только на шкале сигнала): %1.").arg(unplaced);
  }
  for (const PartialGroup& g : view.partial) {
    text += QStringLiteral(
                " Группа GSV %1 пришла не вся: %2 из %3 сообщений, показаны спутники "
                "пришедших.")
                .arg(QString::fromStdString(g.talker))
                .arg(g.received)
                .arg(g.total);
  }
  return text;
}

SkyPlotLayout LayOutSkyPlot(const QRectF& area, const SkyView& view, const PictureStyle& style) {
  const QFontMetricsF fm(style.font);
  const double barsLabels =
      QFontMetricsF(style.smallFont).horizontalAdvance(QStringLiteral("C000")) + 6;

  PictureFrame frame(area, style);
  SkyPlotLayout l;
  l.caption = frame.TakeFromFoot(WrappedHeight(style.font, SkyCaption(view), frame.Width()));
  // The bars with their title above and their labels below.
  const QRectF bars = frame.TakeFromFoot(kBarsHeight + barsLabels + fm.height() * 1.2);
  l.bars = QRectF(bars.left() + AxisWidth(style), bars.top() + fm.height() * 1.2,
                  bars.width() - AxisWidth(style), kBarsHeight);
  l.legend = frame.TakeFromFoot(LegendHeight(view, style, frame.Width()));
  // The plot fills what is left, with room for the compass letters around it.
  const QRectF& plotArea = frame.Rest();
  const double side = std::min(plotArea.width(), plotArea.height()) - 2 * fm.height() - 8;
  l.radius = std::max(side, 10.0) / 2;
  l.centre = plotArea.center();
  l.markSize = std::clamp(fm.height() * 1.25, 12.0, 22.0);
  return l;
}

QPointF SkyPoint(const SkyPlotLayout& layout, double azimuth, double elevation) {
  const double r = layout.radius * (90 - std::clamp(elevation, 0.0, 90.0)) / 90;
  const double a = azimuth * std::numbers::pi / 180;
  return layout.centre + QPointF(r * std::sin(a), -r * std::cos(a));
}

QSizeF SkyPlotMinimumSize(const SkyView& view, const PictureStyle& style) {
  const QFontMetricsF fm(style.font);
  const double barsWidth =
      AxisWidth(style) +
      BarSlot(style) * static_cast<double>(std::max<std::size_t>(view.satellites.size(), 1));
  const double width =
      std::max({kMinPlotSide + 2 * fm.height() + 8, barsWidth, 380.0}) + fm.height();
  const SkyPlotLayout at = LayOutSkyPlot(QRectF(0, 0, width, 10000), view, style);
  // The plot's own height plus everything below it.
  const double below = 10000 - at.legend.top();
  return QSizeF(width, kMinPlotSide + 2 * fm.height() + 8 + fm.height() * 1.5 + below);
}

namespace {

void PaintRings(QPainter& p, const SkyPlotLayout& l, const PictureStyle& style) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(style.faint, 1));
  for (double elevation : {0.0, 30.0, 60.0}) {
    const double r = l.radius * (90 - elevation) / 90;
    p.drawEllipse(l.centre, r, r);
  }
  for (int azimuth = 0; azimuth < 360; azimuth += 30) {
    p.drawLine(l.centre, SkyPoint(l, azimuth, 0));
  }
  p.setPen(style.text);
  p.setFont(style.font);
  const QFontMetricsF fm(style.font);
  const double out = fm.height() * 0.5 + 4;
  DrawTextAt(p, l.centre + QPointF(0, -l.radius - 4), Qt::AlignHCenter | Qt::AlignBottom,
             QStringLiteral("С"));
  DrawTextAt(p, l.centre + QPointF(0, l.radius + 4), Qt::AlignHCenter | Qt::AlignTop,
             QStringLiteral("Ю"));
  DrawTextAt(p, l.centre + QPointF(l.radius + out, 0), Qt::AlignHCenter | Qt::AlignVCenter,
             QStringLiteral("В"));
  DrawTextAt(p, l.centre + QPointF(-l.radius - out, 0), Qt::AlignHCenter | Qt::AlignVCenter,
             QStringLiteral("З"));
}

constexpr double kRingElevations[] = {0, 30, 60};

QString ElevationText(double elevation) {
  return QString::number(elevation) + QChar(0x00B0);
}

// Where the mark of a ring's elevation, of the given width, goes when put beside azimuth: up
// and right of the ring.
QRectF RingMarkBox(const SkyPlotLayout& l, double azimuth, double elevation, double width,
                   const QFontMetricsF& small) {
  const QPointF at = SkyPoint(l, azimuth, elevation) + QPointF(3, 0);
  return QRectF(at.x(), at.y() - small.height(), width, small.height());
}

std::array<double, std::size(kRingElevations)> RingMarkWidths(const QFontMetricsF& small) {
  std::array<double, std::size(kRingElevations)> widths{};
  for (std::size_t i = 0; i < widths.size(); ++i) {
    widths[i] = small.horizontalAdvance(ElevationText(kRingElevations[i]));
  }
  return widths;
}

// What a satellite takes: its mark and its number (see PaintSatellite).
QRectF SatelliteBox(const SkyPlotLayout& l, const SkySatellite& s, const QFontMetricsF& small) {
  const QPointF at = SkyPoint(l, *s.azimuth, *s.elevation);
  const double size = l.markSize;
  const QRectF mark(at.x() - size / 2, at.y() - size / 2, size, size);
  const QRectF number(at.x() + size / 2 + 2, at.y() - size / 4 - small.height() / 2,
                      small.horizontalAdvance(QString::number(s.prn)), small.height());
  return mark | number;
}

using RingMarks = std::array<QRectF, std::size(kRingElevations)>;

// The boxes of the rings' elevation marks, beside the azimuth between two spokes where they
// cover fewest satellites: 45° unless a satellite is drawn there, then the first other with
// none, else the one with fewest.
RingMarks ChooseRingMarks(const SkyPlotLayout& l, const SkyView& view, const PictureStyle& style) {
  const QFontMetricsF small(style.smallFont);
  std::vector<QRectF> taken;
  for (const SkySatellite& s : view.satellites) {
    if (s.elevation && s.azimuth) taken.push_back(SatelliteBox(l, s, small));
  }
  const auto widths = RingMarkWidths(small);
  RingMarks best{};
  int fewest = std::numeric_limits<int>::max();
  for (double azimuth : {45, 135, 315, 225, 15, 75, 105, 165, 195, 255, 285, 345}) {
    RingMarks boxes{};
    int overlaps = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
      boxes[i] = RingMarkBox(l, azimuth, kRingElevations[i], widths[i], small);
      for (const QRectF& t : taken) overlaps += boxes[i].intersects(t) ? 1 : 0;
    }
    if (overlaps < fewest) {
      fewest = overlaps;
      best = boxes;
    }
    if (overlaps == 0) break;
  }
  return best;
}

}  // namespace

std::vector<QRectF> RingMarkBoxes(const SkyPlotLayout& layout, const SkyView& view,
                                  const PictureStyle& style) {
  const RingMarks boxes = ChooseRingMarks(layout, view, style);
  return {boxes.begin(), boxes.end()};
}

namespace {

void PaintRingMarks(QPainter& p, const SkyPlotLayout& l, const SkyView& view,
                    const PictureStyle& style) {
  const RingMarks boxes = ChooseRingMarks(l, view, style);
  p.setPen(style.text);
  p.setFont(style.smallFont);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    // From the box's foot, by the painter's own measure of the text's height.
    DrawTextAt(p, boxes[i].bottomLeft(), Qt::AlignLeft | Qt::AlignBottom,
               ElevationText(kRingElevations[i]));
  }
}

void PaintSatellite(QPainter& p, const SkySatellite& s, QPointF at, double size,
                    const PictureStyle& style) {
  const QColor color = style.systems[static_cast<std::size_t>(s.system)];
  DrawMark(p, ShapeOfSystem(s.system), at, size, color, s.used);
  // The letter inside the mark, the number beside it.
  QFont letterFont = style.smallFont;
  letterFont.setBold(true);
  p.setFont(letterFont);
  p.setPen(s.used ? style.background : style.text);
  if (s.used && ContrastRatio(style.background, color) < 3.0) p.setPen(style.text);
  DrawTextAt(p, at, Qt::AlignHCenter | Qt::AlignVCenter,
             QString(QLatin1Char(SystemLetter(s.system))));
  p.setFont(style.smallFont);
  p.setPen(style.text);
  DrawTextAt(p, at + QPointF(size / 2 + 2, -size / 4), Qt::AlignLeft | Qt::AlignVCenter,
             QString::number(s.prn));
}

void PaintLegend(QPainter& p, const SkyPlotLayout& l, const SkyView& view,
                 const PictureStyle& style) {
  p.setFont(style.font);
  const QFontMetricsF fm(style.font);
  const double size = fm.height() * 0.8;
  double x = l.legend.left();
  double y = l.legend.top() + fm.height() / 2;
  auto place = [&](double width) {
    if (x + width > l.legend.right() && x > l.legend.left()) {
      x = l.legend.left();
      y += fm.height() * 1.2;
    }
  };
  for (const SystemCount& c : view.systems) {
    const QString text =
        QString(QLatin1Char(SystemLetter(c.system))) + QStringLiteral(" — ") + SystemName(c.system);
    const double width = size + 6 + fm.horizontalAdvance(text) + fm.height();
    place(width);
    DrawMark(p, ShapeOfSystem(c.system), QPointF(x + size / 2, y), size,
             style.systems[static_cast<std::size_t>(c.system)], false);
    p.setPen(style.text);
    DrawTextAt(p, QPointF(x + size + 6, y), Qt::AlignLeft | Qt::AlignVCenter, text);
    x += width;
  }
  const QString filled = QStringLiteral("закрашен — в решении");
  place(size + 6 + fm.horizontalAdvance(filled));
  DrawMark(p, MarkShape::Circle, QPointF(x + size / 2, y), size, style.text, true);
  p.setPen(style.text);
  DrawTextAt(p, QPointF(x + size + 6, y), Qt::AlignLeft | Qt::AlignVCenter, filled);
}

// The bars' axis, its marks and title: they change only with the layout and the axis's top.
// A line one pixel wide along a row or a column of pixels, filled as a rectangle: an
// antialiased line is blended pixel by pixel over two rows, at many times the cost.
void Rule(QPainter& p, QPointF from, QPointF to, const QColor& color) {
  const QPointF a(std::floor(std::min(from.x(), to.x())), std::floor(std::min(from.y(), to.y())));
  const QPointF b(std::floor(std::max(from.x(), to.x())), std::floor(std::max(from.y(), to.y())));
  p.fillRect(QRectF(a, b + QPointF(1, 1)), color);
}

void PaintBarAxis(QPainter& p, const SkyPlotLayout& l, double top, const PictureStyle& style) {
  const QRectF& b = l.bars;
  p.setFont(style.smallFont);
  for (int mark = 0; mark <= top; mark += 10) {
    const double y = b.bottom() - b.height() * mark / top;
    Rule(p, QPointF(b.left(), y), QPointF(b.right(), y), style.faint);
    p.setPen(style.text);
    DrawTextAt(p, QPointF(b.left() - 4, y), Qt::AlignRight | Qt::AlignVCenter,
               QString::number(mark));
  }
  p.setFont(style.font);
  DrawTextAt(p, QPointF(b.left(), b.top() - 4), Qt::AlignLeft | Qt::AlignBottom,
             QStringLiteral("Отношение сигнал/шум, дБ·Гц"));
  Rule(p, b.bottomLeft(), b.bottomRight(), style.text);
  Rule(p, b.bottomLeft(), b.topLeft(), style.text);
}

void PaintBars(QPainter& p, const SkyPlotLayout& l, const SkyView& view,
               const PictureStyle& style) {
  const QRectF& b = l.bars;
  const double top = SnrAxisTop(view);
  const auto count = static_cast<double>(view.satellites.size());
  if (count == 0) return;
  const double slot = std::min(b.width() / count, 40.0);
  p.setFont(style.smallFont);
  const QFontMetricsF small(style.smallFont);
  for (std::size_t i = 0; i < view.satellites.size(); ++i) {
    const SkySatellite& s = view.satellites[i];
    const double x = b.left() + slot * static_cast<double>(i);
    const QColor color = style.systems[static_cast<std::size_t>(s.system)];
    if (s.snr) {
      // Whole pixels, filled: a used satellite's bar solid, another's as a frame two pixels wide.
      const double h = std::round(b.height() * std::min(*s.snr / top, 1.0));
      const QRectF bar(std::round(x + slot * 0.15), std::floor(b.bottom()) - h,
                       std::max(std::round(slot * 0.7), 1.0), h);
      p.fillRect(bar, color);
      const QRectF inside = bar.adjusted(2, 2, -2, 0);
      if (!s.used && inside.width() > 0 && inside.height() > 0) {
        p.fillRect(inside, style.background);
      }
    }
    const QString label = SatelliteLabel(s);
    p.setPen(style.text);
    if (small.horizontalAdvance(label) + 2 <= slot) {
      DrawTextAt(p, QPointF(x + slot / 2, b.bottom() + 3), Qt::AlignHCenter | Qt::AlignTop, label);
    } else {
      p.save();
      p.translate(x + slot / 2, b.bottom() + 3);
      p.rotate(-90);
      DrawTextAt(p, QPointF(0, 0), Qt::AlignRight | Qt::AlignVCenter, label);
      p.restore();
    }
  }
}

// The rings' square: the horizon ring with the compass letters around it.
QRectF RingsSquare(const SkyPlotLayout& l, const PictureStyle& style) {
  const double reach = l.radius + QFontMetricsF(style.font).height() * 1.5 + 8;
  return QRectF(l.centre - QPointF(reach, reach), QSizeF(2 * reach, 2 * reach));
}

}  // namespace

void SkyBackdrop::Paint(QPainter& p, const SkyPlotLayout& l, const PictureStyle& style) {
  const bool raster = p.paintEngine() && p.paintEngine()->type() == QPaintEngine::Raster;
  const QTransform& t = p.worldTransform();
  // Drawn as an image only where the painter only scales, as the view's own painter does.
  if (!raster || t.isRotating() || t.m11() != t.m22() || t.m11() <= 0) {
    PaintRings(p, l, style);
    return;
  }
  const double scale = t.m11() * p.device()->devicePixelRatio();
  // On whole device pixels, so that the rings fall on the pixels they would fall on drawn
  // directly.
  QRectF square = RingsSquare(l, style);
  const double ratio = p.device()->devicePixelRatio();
  const QPointF device = t.map(square.topLeft()) * ratio;
  square.moveTopLeft(
      square.topLeft() -
      QPointF(device.x() - std::floor(device.x()), device.y() - std::floor(device.y())) / scale);
  const Key key{square,      l.radius,   scale,      style.background,
                style.faint, style.text, style.font, style.smallFont};
  if (!key_ || !(*key_ == key)) {
    const QSize pixels(static_cast<int>(std::ceil(square.width() * scale)),
                       static_cast<int>(std::ceil(square.height() * scale)));
    image_ = QImage(pixels.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // The device's pixels, drawn at the painter's scale as the rings would be drawn directly.
    image_.setDevicePixelRatio(ratio);
    image_.fill(style.background);
    QPainter painter(&image_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(t.m11(), t.m11());
    painter.translate(-square.topLeft());
    PaintRings(painter, l, style);
    key_ = key;
  }
  p.save();
  p.resetTransform();
  p.drawImage(t.map(square.topLeft()), image_);
  p.restore();
}

void PaintSkyPlot(QPainter& p, const QRectF& area, const SkyView& view, const PictureStyle& style,
                  SkyBackdrop* backdrop) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(area, style.background);
  if (view.Empty()) {
    PaintCalmText(p, area, style, SkyCaption(view));
    p.restore();
    return;
  }
  const SkyPlotLayout l = LayOutSkyPlot(area, view, style);
  if (backdrop != nullptr) {
    backdrop->Paint(p, l, style);
  } else {
    PaintRings(p, l, style);
  }
  PaintBarAxis(p, l, SnrAxisTop(view), style);
  PaintRingMarks(p, l, view, style);
  for (const SkySatellite& s : view.satellites) {
    if (s.elevation && s.azimuth)
      PaintSatellite(p, s, SkyPoint(l, *s.azimuth, *s.elevation), l.markSize, style);
  }
  PaintLegend(p, l, view, style);
  PaintBars(p, l, view, style);
  p.setFont(style.font);
  p.setPen(style.text);
  p.drawText(l.caption, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, SkyCaption(view));
  p.restore();
}

}  // namespace gps::ui
